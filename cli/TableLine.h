#pragma once

#include "os/MountKind.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ordwell::cli {

enum class Outcome {
    Ok,           // the counter is not below the value it is compared with
    NeedsRepair,  // found by check
    Repaired,
    NotRepaired,  // needed repair, but was not or could not be written
    NoAutoInc,    // no auto-increment field: nothing to compare, never written
    NeedsPassword,  // encrypted, and no password given opens it
    NotParadox,     // plainly another kind of file under a table's name: left alone
    Failed,         // could not be read (or a folder could not be listed)
};

// What the report says of one table. Values the run did not get are empty.
struct TableLine {
    std::string path;  // raw bytes
    Outcome outcome = Outcome::Failed;
    bool folder = false;  // a folder that could not be listed, not a table
    std::optional<std::int32_t> counter;  // the header counter before any write
    std::optional<std::int32_t> last;
    std::optional<std::int32_t> highest;
    // What repair wrote, or what it would write for NeedsRepair.
    std::optional<std::int32_t> newCounter;
    std::optional<std::string> field;  // raw bytes in the table's code page
    std::optional<std::uint8_t> version;
    std::optional<bool> encrypted;
    std::optional<os::MountKind> mount;
    std::string message;  // why, for NotRepaired and Failed; a note otherwise
};

// Words a script can match: the result of a line, the kind of a mount, the
// version a version byte stands for.
const char* OutcomeWord(Outcome outcome);
const char* MountWord(os::MountKind mount);
// The same for people: "an NFS mount".
const char* MountDescription(os::MountKind mount);
std::string VersionName(std::uint8_t version);

}  // namespace ordwell::cli
