#pragma once

#include "os/MountKind.h"

namespace ordwell::os::posix {

// The kind of file system that holds the open file. Throws os::Error.
MountKind MountOf(int fd);

}  // namespace ordwell::os::posix
