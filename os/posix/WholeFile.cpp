#include "os/WholeFile.h"

#include "os/posix/Errno.h"
#include "os/posix/Fd.h"

#include <fcntl.h>

namespace ordwell::os {

std::string ReadWholeFile(const std::string& path)
{
    const posix::Fd fd(posix::RetryOnInterrupt([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }));
    if (fd.get() < 0)
        throw posix::ErrnoError(errno);
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = posix::RetryOnInterrupt([&] { return read(fd.get(), buffer, sizeof buffer); });
        if (got < 0)
            throw posix::ErrnoError(errno);
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace ordwell::os
