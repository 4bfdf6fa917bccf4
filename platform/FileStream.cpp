#include "platform/FileStream.h"

#include "platform/Exceptions.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace ordwell {
namespace {

bool IsNumber(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Whether any handle other than ours refers to the same file, in any process
// whose descriptors we are allowed to see.
bool OtherHandleOpen(int ownFd, const struct stat& file)
{
    const std::string self = std::to_string(getpid());
    DIR* proc = opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (!found) {
        const dirent* process = readdir(proc);
        if (!process)
            break;
        if (!IsNumber(process->d_name))
            continue;
        const std::string fdDir = std::string("/proc/") + process->d_name + "/fd";
        DIR* fds = opendir(fdDir.c_str());
        if (!fds)
            continue;
        const bool isSelf = self == process->d_name;
        while (const dirent* entry = readdir(fds)) {
            if (!IsNumber(entry->d_name))
                continue;
            if (isSelf && std::atoi(entry->d_name) == ownFd)
                continue;
            struct stat target {};
            const std::string link = fdDir + "/" + entry->d_name;
            if (stat(link.c_str(), &target) == 0 && target.st_dev == file.st_dev
                && target.st_ino == file.st_ino) {
                found = true;
                break;
            }
        }
        closedir(fds);
    }
    closedir(proc);
    return found;
}

// Takes the share lock that stands for the mode; returns 0 or an errno value.
int TakeShareLock(int fd, bool exclusive)
{
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file, however long it grows
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0)
        return (errno == EAGAIN || errno == EACCES) ? EBUSY : errno;
    if (!exclusive)
        return 0;
    struct stat file {};
    if (fstat(fd, &file) != 0)
        return errno;
    // The read-only attribute of the original platform binds every user.
    if ((file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    if (OtherHandleOpen(fd, file))
        return EBUSY;
    return 0;
}

}  // namespace

TFileStream::TFileStream(const std::string& path, std::uint16_t mode)
{
    const bool exclusive = mode == fmOpenReadWrite;
    if (!exclusive && mode != (fmOpenRead | fmShareDenyNone))
        throw std::invalid_argument("unsupported file mode");

    // Non-blocking so that a FIFO under a table's name cannot stall the open.
    const int flags = (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int error = 0;
    fd_ = ::open(path.c_str(), flags);
    if (fd_ < 0) {
        error = errno;
    } else {
        error = TakeShareLock(fd_, exclusive);
        if (error == 0 && fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0)
            error = errno;
        if (error != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    if (error != 0)
        throw EFOpenError("Cannot open file \"" + ExpandFileName(path) + "\". "
                          + SystemErrorText(error));
}

TFileStream::~TFileStream()
{
    ::close(fd_);
}

std::int64_t TFileStream::Seek(std::int64_t offset)
{
    return ::lseek(fd_, offset, SEEK_SET);
}

std::int32_t TFileStream::Read(void* buffer, std::int32_t count)
{
    std::int32_t total = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (total < count) {
        const ssize_t got = ::read(fd_, bytes + total, count - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += static_cast<std::int32_t>(got);
    }
    return total;
}

std::int32_t TFileStream::Write(const void* buffer, std::int32_t count)
{
    ssize_t written;
    do {
        written = ::write(fd_, buffer, count);
    } while (written < 0 && errno == EINTR);
    return written < 0 ? 0 : static_cast<std::int32_t>(written);
}

void TFileStream::ReadBuffer(void* buffer, std::int32_t count)
{
    if (Read(buffer, count) != count)
        throw EReadError("Stream read error");
}

}  // namespace ordwell
