#pragma once

namespace ordwell {

// What kept a table from being opened or written, as far as it tells the user
// what to do about it.
enum class TableProblem {
    Other,
    Busy,           // another program holds it
    Denied,         // no permission, or a read-only file or mount
    NeedsPassword,  // encrypted, and no password given opens it
    Damaged,        // it looks like a table, but its bytes are not a valid one
    NotATable,      // plainly another kind of file, or empty
    ReadFailed,     // the system could not read it
};

}  // namespace ordwell
