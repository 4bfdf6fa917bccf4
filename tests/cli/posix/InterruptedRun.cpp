#include "tests/cli/InterruptedRun.h"

#include "cli/CommandLine.h"
#include "repair/HeaderAutoInc.h"

#include <algorithm>
#include <csignal>
#include <sstream>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ordwell::test {

InterruptedRun RepairInterrupted(const std::string& folder, const std::string& tableName)
{
    const int report = memfd_create("report", MFD_CLOEXEC);
    const pid_t child = fork();
    if (child == 0) {
        SetWriteStepHook([&](WriteStep step, const std::string& path) {
            if (step == WriteStep::Held && path.ends_with(tableName))
                std::raise(SIGINT);
        });
        std::ostringstream out;
        std::ostringstream err;
        const std::vector<std::string> arguments {"repair", folder};
        const int code = cli::RunCommandLine(arguments, out, err);
        const std::string text = out.str();
        _exit(write(report, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? code : 100);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::string text(4096, '\0');
    text.resize(static_cast<std::size_t>(std::max<ssize_t>(0, pread(report, text.data(), text.size(), 0))));
    close(report);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

}  // namespace ordwell::test
