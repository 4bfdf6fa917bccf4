#pragma once

#include "os/MountKind.h"

namespace ordwell::os::posix {

// The kind of file system that holds the open file. Throws os::Error.
MountKind MountOf(int fd);
// The kind of the file system that statfs calls so.
MountKind MountKindOf(unsigned long fsType);

}  // namespace ordwell::os::posix
