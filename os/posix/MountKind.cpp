#include "os/posix/MountKind.h"

#include "os/File.h"
#include "os/posix/Errno.h"

#include <sys/vfs.h>

namespace ordwell::os {
namespace {

// File system magic numbers as statfs reports them.
constexpr unsigned long kSmb = 0x517B;
constexpr unsigned long kCifs = 0xFF534D42;
constexpr unsigned long kSmb2 = 0xFE534D42;
constexpr unsigned long kNfs = 0x6969;
constexpr unsigned long kFuse = 0x65735546;

}  // namespace

MountKind posix::MountOf(int fd)
{
    struct statfs status {};
    if (RetryOnInterrupt([&] { return fstatfs(fd, &status); }) != 0)
        throw ErrnoError(errno);
    switch (static_cast<unsigned long>(status.f_type)) {
    case kSmb:
    case kCifs:
    case kSmb2: return MountKind::Smb;
    case kNfs: return MountKind::Nfs;
    case kFuse: return MountKind::Fuse;
    default: return MountKind::Local;
    }
}

MountKind File::Mount() const
{
    return posix::MountOf(static_cast<int>(handle_));
}

bool ExclusiveKeepsOthersOut(MountKind mount)
{
    return mount == MountKind::Local;
}

}  // namespace ordwell::os
