#include "os/File.h"

#include "os/FileFaults.h"
#include "os/Paths.h"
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

// Throws the failure a test injected for this step, once.
void Injected(faults::FileStep step)
{
    if (const auto code = faults::TakeInjected(step))
        throw posix::ErrnoError(*code);
}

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
    std::optional<MountKind> mount;  // an exclusive open's, as it was looked at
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
        return {status, false, std::nullopt};
    }
    // A file nobody may write stands for the read-only attribute, which
    // binds every user, root too.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw posix::ErrnoError(EACCES);
    // Before the lock, which a network file system would pass on.
    const MountKind mount = posix::MountOf(fd);
    if (!rules.allowNetwork && !ExclusiveKeepsOthersOut(mount))
        throw Error(ErrorKind::NetworkShare, static_cast<int>(mount),
                    "The file lies where not every program that has it open can be seen");
    LockWholeFile(fd, F_WRLCK);
    switch (posix::TakeExclusiveAccess(fd, rules.allowWithoutLease)) {
    case posix::ExclusiveAccess::Leased: return {status, true, mount};
    case posix::ExclusiveAccess::Looked: return {status, false, mount};
    case posix::ExclusiveAccess::Busy: throw posix::ErrnoError(EBUSY);
    case posix::ExclusiveAccess::NoLease: break;
    }
    throw Error(ErrorKind::NoLease, 0, "No lease on the file could be had");
}

// Why the open of the name failed: a link where no link is followed is told
// apart from the other refusals.
Error OpenRefusal(int at, const std::string& name, int error)
{
    struct stat own {};
    if (error == ELOOP && fstatat(at, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode))
        return Error(ErrorKind::Link, error, "The name is a symbolic link, which is not written through");
    return posix::ErrnoError(error);
}

// Has the folder that holds the name on the device: the folder held open, or
// the one its path names.
void SyncFolderOf(const PathAt& path)
{
    std::optional<posix::Fd> opened;
    if (!path.folder) {
        const std::string folder = path.name.substr(0, NameStart(path.name));
        opened.emplace(posix::RetryOnInterrupt([&] {
            return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }));
        if (opened->get() < 0)
            throw posix::ErrnoError(errno);
    }
    Injected(faults::FileStep::Sync);
    if (posix::RetryOnInterrupt([&] { return ::fsync(opened ? opened->get() : Fd(path.FolderHandle())); }) != 0)
        throw posix::ErrnoError(errno);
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
    // changes nothing. A writer never goes through a link: whoever may plant
    // one in a shared folder would choose the file written.
    const int flags = (exclusive ? O_RDWR | O_NOFOLLOW : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int at = posix::AtFolder(folder);
    if (exclusive)
        posix::BeginDeferringStops();
    const int fd = posix::RetryOnInterrupt([&] { return ::openat(at, name.c_str(), flags); });
    try {
        if (fd < 0)
            throw OpenRefusal(at, name, errno);
        const Admitted admitted = Admit(fd, sharing, rules);
        identity_ = {static_cast<std::uint64_t>(admitted.status.st_dev),
                     static_cast<std::uint64_t>(admitted.status.st_ino)};
        lengthAtOpen_ = static_cast<std::uint64_t>(admitted.status.st_size);
        leased_ = admitted.leased;
        heldOn_ = admitted.mount;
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

File File::CreateNew(const PathAt& path, const File& like)
{
    const struct stat model = StatusOf(Fd(like.handle_));
    const int at = posix::AtFolder(path.FolderHandle());
    posix::BeginDeferringStops();
    // Readable and writable by this user alone until it has like's owner and
    // permissions.
    const int fd = posix::RetryOnInterrupt([&] {
        return ::openat(at, path.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    });
    if (fd < 0) {
        const int error = errno;
        posix::EndDeferringStops();
        throw posix::ErrnoError(error);
    }
    try {
        const struct stat made = StatusOf(fd);
        // The owner first: giving a file away may take permissions with it.
        if ((made.st_uid != model.st_uid || made.st_gid != model.st_gid)
            && ::fchown(fd, model.st_uid, model.st_gid) != 0)
            throw posix::ErrnoError(errno);
        if (::fchmod(fd, model.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) != 0)
            throw posix::ErrnoError(errno);
        LockWholeFile(fd, F_WRLCK);
        const struct stat status = StatusOf(fd);
        return File(fd, Sharing::Exclusive,
                    {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)}, 0);
    } catch (...) {
        ::unlinkat(at, path.name.c_str(), 0);
        ::close(fd);
        posix::EndDeferringStops();
        throw;
    }
}

File File::SecondHandle(std::intptr_t handle)
{
    const int fd = ::fcntl(Fd(handle), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        throw posix::ErrnoError(errno);
    try {
        const struct stat status = StatusOf(fd);
        return File(fd, Sharing::DenyNone,
                    {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)},
                    static_cast<std::uint64_t>(status.st_size));
    } catch (...) {
        ::close(fd);
        throw;
    }
}

File::File(File&& other) noexcept
    : handle_(other.handle_), sharing_(other.sharing_), leased_(other.leased_), identity_(other.identity_),
      lengthAtOpen_(other.lengthAtOpen_), heldOn_(other.heldOn_)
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

std::size_t posix::ReadAt(int fd, std::uint64_t offset, std::span<std::uint8_t> into)
{
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = RetryOnInterrupt([&] {
            return ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        });
        if (got < 0)
            throw ErrnoError(errno);
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    return posix::ReadAt(Fd(handle_), offset, into);
}

std::size_t File::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    Injected(faults::FileStep::Write);
    const ssize_t written = posix::RetryOnInterrupt(
        [&] { return ::pwrite(Fd(handle_), bytes.data(), bytes.size(), static_cast<off_t>(offset)); });
    if (written < 0)
        throw posix::ErrnoError(errno);
    return static_cast<std::size_t>(written);
}

std::optional<std::size_t> File::WriteAtWhileExclusive(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    Injected(faults::FileStep::Write);
    const int fd = Fd(handle_);
    const auto at = static_cast<off_t>(offset);
    for (;;) {
        // The lease asked and the bytes written with nothing in between but
        // the comparison: a program that opens the file after the one call
        // waits until the other is done.
        if (leased_ && ::fcntl(fd, F_GETLEASE) != F_WRLCK)
            return std::nullopt;
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (written >= 0)
            return static_cast<std::size_t>(written);
        if (errno != EINTR)
            throw posix::ErrnoError(errno);
    }
}

void File::Sync()
{
    Injected(faults::FileStep::Sync);
    if (posix::RetryOnInterrupt([&] { return ::fdatasync(Fd(handle_)); }) != 0)
        throw posix::ErrnoError(errno);
}

void File::ReplaceName(const PathAt& from, const PathAt& to)
{
    Injected(faults::FileStep::Rename);
    if (::renameat(posix::AtFolder(from.FolderHandle()), from.name.c_str(), posix::AtFolder(to.FolderHandle()),
                   to.name.c_str())
        != 0)
        throw posix::ErrnoError(errno);
}

void File::SyncName(const PathAt& path)
{
    // The folder's entry for the name is what a crash must not lose.
    SyncFolderOf(path);
}

void File::Remove(const PathAt& path)
{
    const int removed = ::unlinkat(posix::AtFolder(path.FolderHandle()), path.name.c_str(), 0);
    const int error = errno;
    Close();
    if (removed != 0)
        throw posix::ErrnoError(error);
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
    Injected(faults::FileStep::Close);
    if (closed != 0)
        throw posix::ErrnoError(error);
}

}  // namespace ordwell::os
