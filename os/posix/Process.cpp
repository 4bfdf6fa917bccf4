#include "os/Process.h"

#include <algorithm>
#include <csignal>

namespace ordwell::os {

void PrepareProcess()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void IgnoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

std::vector<std::string> ProgramArguments(int argc, char* argv[])
{
    return {argv + std::min(argc, 1), argv + argc};
}

}  // namespace ordwell::os
