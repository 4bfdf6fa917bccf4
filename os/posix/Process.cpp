#include "os/Process.h"

#include <csignal>

namespace ordwell::os {

void PrepareProcess()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace ordwell::os
