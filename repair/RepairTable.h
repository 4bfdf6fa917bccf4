#pragma once

#include "repair/ExamineTable.h"
#include "repair/HeaderAutoInc.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ordwell {

struct TableRepair {
    HeaderWriteResult result;
    // The counter the write found once it held the file; the examined one
    // when it got no further.
    std::int32_t oldCounter;
    // What the header holds now; nothing when it is not known to hold the
    // new value or the old one.
    std::optional<std::int32_t> newCounter;
    std::string failure;  // why, when Failed or Contested, unless a lock file says it
    bool leaseBroken = false;              // see HeaderWrite
    std::optional<std::string> lockFile;  // see HeaderWrite
};

// Raises the counter of the table that was examined, and decided to need
// repair, to the examination's target with the safe compare-and-write.
// Throws ETableFailed when the file cannot be opened exclusively (busy,
// read-only, or where the rules do not let the writer go on without knowing
// that nobody else has it open).
TableRepair RepairTable(const os::PathAt& path, const TableExamination& examined, WriteGuards guards = {});

}  // namespace ordwell
