#include "os/StandardStreams.h"

#include <iostream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordwell::os {

// A terminal takes the bytes as they are.
std::ostream& StandardOutput()
{
    return std::cout;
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

}  // namespace ordwell::os
