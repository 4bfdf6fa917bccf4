/*
 * Reads a named file or standard input to its end into one string, up to a limit. Both ways in
 * share ReadToEnd, which throws on a failure or an interruption and returns nothing when there is
 * more than the limit.
 */
#include "os/WholeFile.h"

#include "os/Interrupts.h"
#include "os/posix/Errno.h"
#include "os/posix/Fd.h"
#include "os/posix/Interrupts.h"

#include <fcntl.h>
#include <poll.h>

namespace ordwell::os {
namespace {

// The wait for more is in ppoll, where an interruption ends it.
std::optional<std::string> ReadToEnd(int fd, std::size_t limit)
{
    const posix::BlockedInterrupts blocked;
    std::string bytes;
    char buffer[4096];
    for (;;) {
        if (InterruptRequested())
            throw Error(ErrorKind::Interrupted, EINTR, "Interrupted");
        pollfd input {fd, POLLIN, 0};
        if (ppoll(&input, 1, nullptr, &blocked.Before()) < 0) {
            if (errno == EINTR)
                continue;
            throw posix::ErrnoError(errno);
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // ReadWholeFile opens without blocking, so a read that finds nothing yet fails with
            // EAGAIN and goes back to the wait.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            throw posix::ErrnoError(errno);
        }
        if (got == 0)
            return bytes;
        // The string never grows past the limit, so the subtraction cannot wrap. With a limit of
        // 10, ten bytes are returned once the end is seen, while an eleventh gives nullopt.
        if (static_cast<std::size_t>(got) > limit - bytes.size())
            return std::nullopt;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit)
{
    // Not waiting in the open: a FIFO without a writer would hold it there
    // for good.
    const posix::Fd fd(posix::RetryOnInterrupt([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
    if (fd.get() < 0)
        throw posix::ErrnoError(errno);
    return ReadToEnd(fd.get(), limit);
}

std::optional<std::string> ReadWholeStandardInput(std::size_t limit)
{
    return ReadToEnd(STDIN_FILENO, limit);
}

}  // namespace ordwell::os
