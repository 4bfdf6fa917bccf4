#pragma once

#include "cli/TableLine.h"

#include "os/AppendFile.h"
#include "os/FileIdentity.h"

#include <string>

namespace ordwell::cli {

// The record of every counter written, for administrators who must be able
// to say what was changed, when and by whom: one JSON object per line with
// the time (UTC), the user, the host, the table's path and file identity, the
// counter before and after, and the result as the report gives it. Appended
// to the file, never rewritten.
class ChangeLog {
public:
    // Throws os::Error when the file cannot be opened for appending.
    explicit ChangeLog(const std::string& path);

    // Records a write to the table as the line reports it; stored on the
    // device before it returns. Throws os::Error.
    void Record(const TableLine& line, const os::FileIdentity& file, std::int32_t written);

private:
    os::AppendFile file_;
    std::string user_;
    std::string host_;
};

}  // namespace ordwell::cli
