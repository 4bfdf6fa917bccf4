#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ordwell::os {

class Folder;

struct DirectoryEntry {
    std::string name;  // as the system gave it, never re-encoded
    bool directory;    // links are followed
    bool link;         // the entry itself is a symbolic link (or a junction)
    bool hidden;       // a leading dot on POSIX, the hidden attribute on Windows
    // Nothing a table could be: a FIFO, socket, device or dangling link on
    // POSIX, the system attribute on Windows.
    bool system;
};

// The entries of a folder in the order the file system lists them, "." and
// ".." left out; one listing of a folder at a time. Throws os::Error.
class Directory {
public:
    // The folder held open, whatever has become of its path.
    explicit Directory(const Folder& folder);
    ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // Nothing at the end of the listing.
    std::optional<DirectoryEntry> Next();

private:
    std::intptr_t handle_ = -1;
};

// The system's error code for a listing that has no more entries: what a
// file search returns at its end.
extern const int kNoMoreFiles;

}  // namespace ordwell::os
