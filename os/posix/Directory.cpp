#include "os/Directory.h"

#include "os/Folder.h"
#include "os/posix/Errno.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordwell::os {
namespace {

DIR* Dir(std::intptr_t handle)
{
    return reinterpret_cast<DIR*>(handle);
}

// Most file systems say the kind in the listing; a look costs a system call
// per entry, so it is left for links and for those that do not.
DirectoryEntry Describe(int dirFd, const dirent& entry)
{
    DirectoryEntry described {entry.d_name, false, false, entry.d_name[0] == '.', false};
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN) {
        struct stat own {};
        described.link = fstatat(dirFd, entry.d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
    } else {
        described.link = type == DT_LNK;
    }
    if (type == DT_UNKNOWN || type == DT_LNK) {
        struct stat status {};
        if (fstatat(dirFd, entry.d_name, &status, 0) != 0)
            type = DT_UNKNOWN;  // a dangling link or a vanished entry: nothing to open
        else
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    described.directory = type == DT_DIR;
    described.system = type != DT_DIR && type != DT_REG;
    return described;
}

}  // namespace

const int kNoMoreFiles = ENOENT;

Directory::Directory(const Folder& folder)
{
    // A descriptor of its own, so that the listing's position is its own too.
    const int fd = posix::RetryOnInterrupt(
        [&] { return openat(static_cast<int>(folder.Handle()), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        throw posix::ErrnoError(errno);
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int error = errno;
        close(fd);
        throw posix::ErrnoError(error);
    }
    handle_ = reinterpret_cast<std::intptr_t>(dir);
}

Directory::~Directory()
{
    closedir(Dir(handle_));
}

std::optional<DirectoryEntry> Directory::Next()
{
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(Dir(handle_));
        if (!entry) {
            if (errno != 0)
                throw posix::ErrnoError(errno);
            return std::nullopt;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            return Describe(dirfd(Dir(handle_)), *entry);
    }
}

}  // namespace ordwell::os
