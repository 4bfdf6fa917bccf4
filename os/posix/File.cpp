#include "os/File.h"

#include "os/posix/Errno.h"
#include "os/posix/ExclusiveAccess.h"
#include "os/posix/Fd.h"
#include "os/posix/Interrupts.h"
#include "os/posix/MountKind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordwell::os {
namespace {

std::optional<int> closeFailure;
std::optional<int> writeFailure;

int Fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

struct stat StatusOf(int fd)
{
    struct stat status {};
    if (fstat(fd, &status) != 0)
        throw posix::ErrnoError(errno);
    return status;
}

// A whole-file open-file-description lock: per handle like a Windows share
// mode, and seen by every other fcntl user (Wine and Samba among them).
void LockWholeFile(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // however long the file grows
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return;
    // Another lock is in the way: the file is busy, as a share mode would say.
    throw posix::ErrnoError(errno == EAGAIN || errno == EACCES ? EBUSY : errno);
}

struct Admitted {
    struct stat status;
    bool leased;
};

// Everything that may refuse the open once the file is open; throws.
Admitted Admit(int fd, Sharing sharing, ExclusiveRules rules)
{
    const struct stat status = StatusOf(fd);
    // Checked before any read: a read from a FIFO or a device could block
    // forever or have effects of its own.
    if (!S_ISREG(status.st_mode))
        throw Error(ErrorKind::NotRegularFile, 0, "Not a regular file");
    if (sharing == Sharing::DenyNone) {
        LockWholeFile(fd, F_RDLCK);
        return {status, false};
    }
    // A file nobody may write stands for the read-only attribute, which
    // binds every user, root too.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw posix::ErrnoError(EACCES);
    // Before the lock, which a network file system would pass on.
    if (!rules.allowNetwork && !ExclusiveKeepsOthersOut(posix::MountOf(fd)))
        throw Error(ErrorKind::NetworkShare, 0, "The file lies where other computers' use of it cannot be seen");
    LockWholeFile(fd, F_WRLCK);
    switch (posix::TakeExclusiveAccess(fd, rules.allowWithoutLease)) {
    case posix::ExclusiveAccess::Leased: return {status, true};
    case posix::ExclusiveAccess::Looked: return {status, false};
    case posix::ExclusiveAccess::Busy: throw posix::ErrnoError(EBUSY);
    case posix::ExclusiveAccess::NoLease: break;
    }
    throw Error(ErrorKind::NoLease, 0, "No lease on the file could be had");
}

}  // namespace

File::File(const PathAt& path, Sharing sharing, ExclusiveRules rules)
    : File(path.FolderHandle(), path.name, sharing, rules)
{
}

File::File(std::intptr_t folder, const std::string& name, Sharing sharing, ExclusiveRules rules) : sharing_(sharing)
{
    const bool exclusive = sharing == Sharing::Exclusive;
    // Non-blocking, so that neither a FIFO nor another program's lease can
    // stall the open; nothing but a regular file is ever read, where the flag
    // changes nothing.
    const int flags = (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int at = posix::AtFolder(folder);
    if (exclusive)
        posix::BeginDeferringStops();
    const int fd = posix::RetryOnInterrupt([&] { return ::openat(at, name.c_str(), flags); });
    try {
        if (fd < 0)
            throw posix::ErrnoError(errno);
        const Admitted admitted = Admit(fd, sharing, rules);
        identity_ = {static_cast<std::uint64_t>(admitted.status.st_dev),
                     static_cast<std::uint64_t>(admitted.status.st_ino)};
        lengthAtOpen_ = static_cast<std::uint64_t>(admitted.status.st_size);
        leased_ = admitted.leased;
    } catch (...) {
        if (fd >= 0) {
            if (exclusive)
                posix::EndExclusiveAccess(fd);
            ::close(fd);
        }
        if (exclusive)
            posix::EndDeferringStops();
        throw;
    }
    handle_ = fd;
}

File::File(File&& other) noexcept
    : handle_(other.handle_), sharing_(other.sharing_), leased_(other.leased_), identity_(other.identity_),
      lengthAtOpen_(other.lengthAtOpen_)
{
    other.handle_ = -1;
}

File::~File()
{
    if (handle_ < 0)
        return;
    if (sharing_ == Sharing::Exclusive)
        posix::EndExclusiveAccess(Fd(handle_));
    ::close(Fd(handle_));
    if (sharing_ == Sharing::Exclusive)
        posix::EndDeferringStops();
}

std::size_t File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = posix::RetryOnInterrupt([&] {
            return ::pread(Fd(handle_), into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        });
        if (got < 0)
            throw posix::ErrnoError(errno);
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t File::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    if (writeFailure) {
        const int injected = *writeFailure;
        writeFailure.reset();
        throw posix::ErrnoError(injected);
    }
    const ssize_t written = posix::RetryOnInterrupt(
        [&] { return ::pwrite(Fd(handle_), bytes.data(), bytes.size(), static_cast<off_t>(offset)); });
    if (written < 0)
        throw posix::ErrnoError(errno);
    return static_cast<std::size_t>(written);
}

void File::Sync()
{
    if (posix::RetryOnInterrupt([&] { return ::fdatasync(Fd(handle_)); }) != 0)
        throw posix::ErrnoError(errno);
}

bool File::StillExclusive() const
{
    return !leased_ || posix::LeaseHeld(Fd(handle_));
}

void File::Close()
{
    const int fd = Fd(handle_);
    handle_ = -1;
    if (sharing_ == Sharing::Exclusive)
        posix::EndExclusiveAccess(fd);
    // Never repeated: Linux has closed the descriptor whatever close says.
    const int closed = ::close(fd);
    const int error = errno;
    if (sharing_ == Sharing::Exclusive)
        posix::EndDeferringStops();
    if (closeFailure) {
        const int injected = *closeFailure;
        closeFailure.reset();
        throw posix::ErrnoError(injected);
    }
    if (closed != 0)
        throw posix::ErrnoError(error);
}

void faults::FailNextClose(std::optional<int> code)
{
    closeFailure = code;
}

void faults::FailNextWrite(std::optional<int> code)
{
    writeFailure = code;
}

}  // namespace ordwell::os
