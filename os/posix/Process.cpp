#include "os/Process.h"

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

}  // namespace ordwell::os
