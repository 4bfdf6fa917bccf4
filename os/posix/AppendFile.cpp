#include "os/AppendFile.h"

#include "os/posix/Errno.h"

#include <fcntl.h>
#include <unistd.h>

namespace ordwell::os {

AppendFile::AppendFile(const std::string& path)
    : handle_(posix::RetryOnInterrupt([&] { return open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666); }))
{
    if (handle_ < 0)
        throw posix::ErrnoError(errno);
}

AppendFile::~AppendFile()
{
    close(static_cast<int>(handle_));
}

void AppendFile::Append(std::string_view record)
{
    const int fd = static_cast<int>(handle_);
    while (!record.empty()) {
        const ssize_t written = posix::RetryOnInterrupt([&] { return write(fd, record.data(), record.size()); });
        if (written < 0)
            throw posix::ErrnoError(errno);
        record.remove_prefix(static_cast<std::size_t>(written));
    }
    // A terminal or a pipe holds nothing to store.
    if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        throw posix::ErrnoError(errno);
}

}  // namespace ordwell::os
