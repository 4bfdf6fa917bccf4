#include "os/Folder.h"

#include "os/posix/Errno.h"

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

}  // namespace ordwell::os
