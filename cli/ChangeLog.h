#pragma once

#include "cli/TableLine.h"

#include "os/AppendFile.h"
#include "os/FileIdentity.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace ordwell::cli {

// A path that must not be used as the change log; the message says why.
class ELogRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The record of every counter write and index rebuild, for administrators
// who must be able to say what was changed, when and by whom. Written ahead:
// before a table or its index is written, a record of the change about to be
// made is on the device; after it, a record of what became of it. Each is one
// JSON object on a line of its own with the time (UTC), the user, the host,
// the table's path and file identity, what is changed (the counter before and
// the value to write, or the index's name), which of the two records it is,
// and afterwards the result as the report gives it, the old index's name
// where it was kept, and whether another program opened the table while it
// was held. Appended to the file, never rewritten.
class ChangeLog {
public:
    // Throws ELogRefused for a path whose name is a Paradox table's, that is
    // no regular file, that is the same file as one of the tables given, or
    // whose file holds something else than this log, before anything is
    // written to it; os::Error when it cannot be opened for reading and
    // appending. A missing file is made.
    ChangeLog(const std::string& path, const std::vector<std::string>& tablePaths);

    const std::string& Path() const { return path_; }

    // The change about to be made to the table of the line: from its counter
    // to the value. Stored on the device before it returns. Throws os::Error.
    void Intend(const TableLine& line, const os::FileIdentity& file, std::int32_t value);
    // What became of it, as the line reports it. Throws os::Error.
    void Record(const TableLine& line, const os::FileIdentity& file, std::int32_t value, bool leaseBroken);
    // The same for the index of the line's table, by its name in the
    // table's folder.
    void IntendIndex(const TableLine& line, const os::FileIdentity& file, const std::string& index);
    void RecordIndex(const TableLine& line, const os::FileIdentity& file, const std::string& index, bool leaseBroken);

private:
    // change: the members that say what is changed, each after a comma.
    void Append(const TableLine& line, const os::FileIdentity& file, std::string_view change, std::string_view tail);

    std::string path_;
    os::AppendFile file_;
    std::string user_;
    std::string host_;
    // The file ends in a record torn by an earlier failure: the next record
    // starts on a line of its own.
    bool needsLineEnd_ = false;
};

}  // namespace ordwell::cli
