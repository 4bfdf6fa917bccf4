#include "os/posix/MountKind.h"

#include "os/File.h"
#include "os/posix/Errno.h"
#include "os/posix/Fd.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/vfs.h>

namespace ordwell::os {
namespace {

// File system magic numbers as statfs reports them.
constexpr unsigned long kExt = 0xEF53;  // ext2, ext3 and ext4 alike
constexpr unsigned long kXfs = 0x58465342;
constexpr unsigned long kBtrfs = 0x9123683E;
constexpr unsigned long kF2fs = 0xF2F52010;
constexpr unsigned long kTmpfs = 0x01021994;
constexpr unsigned long kSmb = 0x517B;
constexpr unsigned long kCifs = 0xFF534D42;
constexpr unsigned long kSmb2 = 0xFE534D42;
constexpr unsigned long kNfs = 0x6969;
constexpr unsigned long kFuse = 0x65735546;
constexpr unsigned long kOverlay = 0x794C7630;
constexpr unsigned long kNineP = 0x01021997;
constexpr unsigned long kCeph = 0x00C36400;
constexpr unsigned long kOpenAfs = 0x5346414F;
constexpr unsigned long kKernelAfs = 0x6B414653;
constexpr unsigned long kGfs2 = 0x01161970;
constexpr unsigned long kOcfs2 = 0x7461636F;

// The kind belongs to the file system, so it is asked once per device: a
// folder of many tables then costs no look per table. A device number can
// be reused after an unmount, so only reports rest on what is kept here;
// whatever leads to a write looks afresh.
class DeviceMounts {
public:
    std::optional<MountKind> Find(std::uint64_t device)
    {
        const std::lock_guard hold(mutex_);
        for (std::size_t i = 0; i < std::min(next_, known_.size()); ++i)
            if (known_[i].device == device)
                return known_[i].mount;
        return std::nullopt;
    }

    void Keep(std::uint64_t device, MountKind mount)
    {
        const std::lock_guard hold(mutex_);
        // Few devices hold tables; beyond these the oldest makes room.
        known_[next_ % known_.size()] = {device, mount};
        ++next_;
    }

private:
    struct Known {
        std::uint64_t device;
        MountKind mount;
    };
    std::mutex mutex_;
    std::array<Known, 16> known_ {};
    std::size_t next_ = 0;  // places taken so far, the oldest overwritten first
};

DeviceMounts deviceMounts;

}  // namespace

MountKind posix::MountKindOf(unsigned long fsType)
{
    switch (fsType) {
    // Every open of a file on these reaches the one inode that the lease is
    // taken on.
    case kExt:
    case kXfs:
    case kBtrfs:
    case kF2fs:
    case kTmpfs: return MountKind::Local;
    case kSmb:
    case kCifs:
    case kSmb2: return MountKind::Smb;
    case kNfs: return MountKind::Nfs;
    case kFuse: return MountKind::Fuse;
    case kOverlay: return MountKind::Overlay;
    case kNineP: return MountKind::NineP;
    case kCeph: return MountKind::Ceph;
    case kOpenAfs:
    case kKernelAfs: return MountKind::Afs;
    case kGfs2: return MountKind::Gfs2;
    case kOcfs2: return MountKind::Ocfs2;
    default: return MountKind::Unknown;
    }
}

MountKind posix::MountOf(int fd)
{
    struct statfs status {};
    if (RetryOnInterrupt([&] { return fstatfs(fd, &status); }) != 0)
        throw ErrnoError(errno);
    return MountKindOf(static_cast<unsigned long>(static_cast<unsigned int>(status.f_type)));
}

MountKind File::Mount() const
{
    if (heldOn_)
        return *heldOn_;
    if (const std::optional<MountKind> known = deviceMounts.Find(identity_.volume))
        return *known;
    const MountKind mount = posix::MountOf(static_cast<int>(handle_));
    deviceMounts.Keep(identity_.volume, mount);
    return mount;
}

MountKind MountNow(const PathAt& path)
{
    // A path-only descriptor: nothing under the name is opened or read.
    const int at = posix::AtFolder(path.FolderHandle());
    const posix::Fd fd(
        posix::RetryOnInterrupt([&] { return ::openat(at, path.name.c_str(), O_PATH | O_CLOEXEC); }));
    if (fd.get() < 0)
        throw posix::ErrnoError(errno);
    return posix::MountOf(fd.get());
}

bool ExclusiveKeepsOthersOut(MountKind mount)
{
    return mount == MountKind::Local;
}

}  // namespace ordwell::os
