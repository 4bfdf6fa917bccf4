/*
 * Opens folders as descriptors and records the device and inode each one reached, so that later
 * calls can work from the open folder instead of its path. Both constructors open first, then take
 * the identity, and set the handle last; the destructor closes it. LinkTarget builds on this: it
 * follows a link to its end and returns the final name together with its own newly opened parent
 * folder.
 */
#include "os/Folder.h"

#include "os/posix/Errno.h"
#include "os/posix/Fd.h"

#include <climits>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordwell::os {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

int Opened(int fd)
{
    if (fd < 0)
        throw posix::ErrnoError(errno);
    return fd;
}

// Closes the descriptor on failure: the constructor calling this has not finished, so ~Folder will
// not run. The error is saved first because close may overwrite errno.
FileIdentity IdentityOf(int fd)
{
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        throw posix::ErrnoError(error);
    }
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Without following, a link in the folder's place makes the open fail; that
// failure is told apart from the others.
int OpenWithin(int parent, const std::string& name, bool followLinks)
{
    const int fd = posix::RetryOnInterrupt(
        [&] { return ::openat(parent, name.c_str(), kFolderFlags | (followLinks ? 0 : O_NOFOLLOW)); });
    // A plain file in the folder's place also gives ENOTDIR, so the error alone does not prove a
    // link; the look below decides.
    if (fd >= 0 || followLinks || (errno != ELOOP && errno != ENOTDIR))
        return Opened(fd);
    const int error = errno;
    struct stat status {};
    if (fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
        throw Error(ErrorKind::Link, ELOOP, "The folder is a symbolic link");
    throw posix::ErrnoError(error);
}

}  // namespace

Folder::Folder(const std::string& path)
{
    const int fd = Opened(posix::RetryOnInterrupt([&] { return ::open(path.c_str(), kFolderFlags); }));
    identity_ = IdentityOf(fd);
    handle_ = fd;
}

Folder::Folder(const Folder& parent, const std::string& name, bool followLinks)
{
    const int fd = OpenWithin(static_cast<int>(parent.handle_), name, followLinks);
    identity_ = IdentityOf(fd);
    handle_ = fd;
}

Folder::~Folder()
{
    ::close(static_cast<int>(handle_));
}

PathAt LinkTarget(const PathAt& link)
{
    // O_PATH follows the link without opening the file for reading, so no read permission on the
    // file itself is needed.
    const posix::Fd target(posix::RetryOnInterrupt(
        [&] { return ::openat(posix::AtFolder(link.FolderHandle()), link.name.c_str(), O_PATH | O_CLOEXEC); }));
    if (target.get() < 0)
        throw posix::ErrnoError(errno);
    struct stat reached {};
    if (fstat(target.get(), &reached) != 0)
        throw posix::ErrnoError(errno);
    // The kernel's own name for what the descriptor reached, every link on
    // the way resolved.
    char path[PATH_MAX] = {};
    const std::string self = "/proc/self/fd/" + std::to_string(target.get());
    const ssize_t length = ::readlink(self.c_str(), path, sizeof path - 1);
    if (length <= 0)
        throw posix::ErrnoError(length < 0 ? errno : ENOENT);
    const std::string full(path, static_cast<std::size_t>(length));
    const std::size_t slash = full.rfind('/');
    // A pipe, for instance, reads as "pipe:[123]", with no folder to open.
    if (full.front() != '/' || slash == std::string::npos || slash + 1 == full.size())
        throw Error(ErrorKind::NotFound, ENOENT, "What the link leads to has no name");
    // "/data/a.tbl" has its last slash at 5 and gives "/data" and "a.tbl"; "/a.tbl" has it at 0,
    // where the cut would leave an empty folder.
    auto folder = std::make_shared<const Folder>(slash == 0 ? std::string("/") : full.substr(0, slash));
    const std::string name = full.substr(slash + 1);
    // Named again from its folder: the same file, or it was moved meanwhile.
    struct stat named {};
    if (fstatat(static_cast<int>(folder->Handle()), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || named.st_dev != reached.st_dev || named.st_ino != reached.st_ino)
        throw Error(ErrorKind::NotFound, ENOENT, "What the link leads to was moved while it was followed");
    return PathAt(std::move(folder), name, full);
}

}  // namespace ordwell::os
