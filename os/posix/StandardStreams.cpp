#include "os/StandardStreams.h"

#include "os/OutputBuffer.h"
#include "os/posix/Errno.h"

#include <iostream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordwell::os {
namespace {

// Passes the bytes on to standard output as they are, and keeps the system's
// reason when it refuses them, which a stream of the C++ library forgets.
class DescriptorBuffer : public OutputBuffer {
public:
    ~DescriptorBuffer() override { sync(); }

private:
    // What the system refused is lost, as the stream is failed from then on.
    bool Drain() override
    {
        bool written = true;
        for (const char* next = pbase(); next < pptr();) {
            const auto size = static_cast<std::size_t>(pptr() - next);
            const ssize_t taken = posix::RetryOnInterrupt([&] { return write(STDOUT_FILENO, next, size); });
            if (taken <= 0) {
                refusal_ = posix::ErrnoError(taken < 0 ? errno : EIO);
                written = false;
                break;
            }
            next += taken;
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return written;
    }
};

DescriptorBuffer& OutputChannel()
{
    static DescriptorBuffer buffer;
    return buffer;
}

}  // namespace

std::ostream& StandardOutput()
{
    static std::ostream out(&OutputChannel());
    return out;
}

std::ostream& StandardError()
{
    return std::cerr;
}

bool StandardOutputReaderGone()
{
    // A pipe without a reader polls as an error, a closed socket or a hung-up
    // terminal as a hang-up.
    pollfd output {STDOUT_FILENO, 0, 0};
    return poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0;
}

bool IsStandardInput(const std::string& path)
{
    struct stat named {};
    struct stat input {};
    return stat(path.c_str(), &named) == 0 && fstat(STDIN_FILENO, &input) == 0 && named.st_dev == input.st_dev
           && named.st_ino == input.st_ino;
}

std::optional<Error> StandardOutputError()
{
    return OutputChannel().Refusal();
}

}  // namespace ordwell::os
