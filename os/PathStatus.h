#pragma once

#include "os/FileIdentity.h"

#include <string>

namespace ordwell::os {

enum class PathKind {
    Missing,  // nothing, or a link that leads nowhere
    Folder,
    File,     // a regular file
    Other,    // a FIFO, socket or device
};

struct PathStatus {
    PathKind kind;          // of what the name leads to, links followed
    bool link;              // whether the name itself is a symbolic link
    FileIdentity identity;  // of what it leads to; zero when Missing
};

// Throws os::Error when the system will not say, for a reason other than that
// nothing is there.
PathStatus StatusOf(const std::string& path);

}  // namespace ordwell::os
