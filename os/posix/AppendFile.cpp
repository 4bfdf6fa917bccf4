#include "os/AppendFile.h"

#include "os/posix/Errno.h"
#include "os/posix/Fd.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ordwell::os {
namespace {

std::optional<int> appendFailure;
std::size_t landedBeforeFailure = 0;

constexpr int kFlags = O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

int OpenOrMake(const std::string& path)
{
    const auto open = [&] { return posix::RetryOnInterrupt([&] { return ::open(path.c_str(), kFlags); }); };
    const int fd = open();
    if (fd >= 0 || errno != ENOENT)
        return fd;
    // Made only where nothing has the name: never at the end of a link that
    // leads nowhere.
    const int made = posix::RetryOnInterrupt([&] { return ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666); });
    if (made >= 0 || errno != EEXIST)
        return made;
    // Made by another program meanwhile: opened as it is. Found missing
    // again, the name is a link that leads nowhere.
    const int again = open();
    if (again < 0 && errno == ENOENT)
        throw Error(ErrorKind::NotRegularFile, 0, "Not a regular file");
    return again;
}

// Cuts the file back to where a record began, unless something was appended
// after the record's bytes.
void CutBack(int fd, off_t begin, off_t end)
{
    struct stat now {};
    if (fstat(fd, &now) == 0 && now.st_size == end)
        (void)!ftruncate(fd, begin);
}

}  // namespace

AppendFile::AppendFile(const std::string& path) : handle_(OpenOrMake(path))
{
    if (handle_ < 0)
        throw posix::ErrnoError(errno);
    struct stat status {};
    const int fd = static_cast<int>(handle_);
    const bool known = fstat(fd, &status) == 0;
    const int error = errno;
    if (!known || !S_ISREG(status.st_mode)) {
        ::close(fd);
        if (!known)
            throw posix::ErrnoError(error);
        throw Error(ErrorKind::NotRegularFile, 0, "Not a regular file");
    }
    identity_ = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    lengthAtOpen_ = static_cast<std::uint64_t>(status.st_size);
}

AppendFile::~AppendFile()
{
    ::close(static_cast<int>(handle_));
}

std::string AppendFile::ReadAt(std::uint64_t offset, std::size_t count) const
{
    std::string bytes(count, '\0');
    bytes.resize(posix::ReadAt(static_cast<int>(handle_), offset,
                               {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()}));
    return bytes;
}

void AppendFile::Append(std::string_view record)
{
    const int fd = static_cast<int>(handle_);
    const std::optional<int> injected = std::exchange(appendFailure, std::nullopt);
    std::size_t allowed = injected ? std::min(landedBeforeFailure, record.size()) : record.size();
    // Where the record began: the descriptor's position after an appending
    // write is the end of what that write stored.
    std::optional<off_t> begin;
    off_t end = 0;
    const auto fail = [&](int error) {
        if (begin)
            CutBack(fd, *begin, end);
        throw posix::ErrnoError(error);
    };
    while (!record.empty()) {
        if (allowed == 0)
            fail(*injected);
        const ssize_t written =
            posix::RetryOnInterrupt([&] { return ::write(fd, record.data(), std::min(record.size(), allowed)); });
        if (written <= 0)
            fail(written < 0 ? errno : EIO);
        end = ::lseek(fd, 0, SEEK_CUR);
        if (!begin)
            begin = end - written;
        record.remove_prefix(static_cast<std::size_t>(written));
        allowed -= static_cast<std::size_t>(written);
    }
    if (injected)
        fail(*injected);
    if (posix::RetryOnInterrupt([&] { return ::fsync(fd); }) != 0)
        fail(errno);
}

void faults::FailNextAppend(std::optional<int> code, std::size_t landed)
{
    appendFailure = code;
    landedBeforeFailure = landed;
}

}  // namespace ordwell::os
