#pragma once

#include "os/Folder.h"

#include <optional>
#include <string>

// The table's own lock file, looked for right before a write to the table or
// its index and again once that write is on the disk: where the exclusive
// open cannot keep other computers out, a Paradox program that opened the
// table meanwhile shows only through it.
namespace ordwell {

struct LockFileLook {
    // <TABLE>.LCK as it is named in the table's folder now, whatever the case
    // of its letters.
    std::optional<std::string> lockFile;
    // Why the folder could not be listed, so that nothing is known.
    std::optional<std::string> failure;

    // Whether a write may go on.
    bool Clear() const { return !lockFile && !failure; }
};

// Lists the table's folder afresh (the one it is held in, else the one its
// path names), not the listing that found the table.
LockFileLook LookForLockFile(const os::PathAt& table);

}  // namespace ordwell
