#pragma once

#include <stdexcept>
#include <string>

namespace ordwell::os {

// What kind of refusal a system call gave, in the terms its callers tell apart.
enum class ErrorKind {
    NotFound,        // no such file or folder
    Busy,            // someone else has the file in a way that excludes us
    Denied,          // no permission, or the file is read-only
    NotRegularFile,  // a folder, FIFO, socket or device under a file's name
    Exists,          // a file was to be made under a name that is taken
    Link,            // a symbolic link or junction where a folder was to be entered without following one
    // An exclusive open refused because this system cannot see whether other
    // computers use the file: it lies on a network share or FUSE mount.
    NetworkShare,
    // An exclusive open refused because no kernel lease could be had, so that
    // nothing could make sure that no other program has the file open.
    NoLease,
    Interrupted,  // a wait given up because an interruption was requested
    Other,
};

// A refusal of the system: its kind, the system's own code (errno on POSIX,
// the last-error value on Windows) and the system's own words for it.
class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, int code, const std::string& text) : std::runtime_error(text), kind_(kind), code_(code) {}

    ErrorKind Kind() const noexcept { return kind_; }
    int Code() const noexcept { return code_; }

private:
    ErrorKind kind_;
    int code_;
};

}  // namespace ordwell::os
