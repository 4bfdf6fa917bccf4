#include "tests/cli/InterruptedRun.h"

#include "cli/CommandLine.h"
#include "os/Interrupts.h"
#include "repair/HeaderAutoInc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <windows.h>

namespace ordwell::test {

InterruptedRun RepairInterrupted(const std::string& folder, const std::string& tableName)
{
    // The system calls the handler on a thread of its own: the write waits
    // until it has noted the request, as it would for a person slower than
    // the handler.
    SetWriteStepHook([&](WriteStep step, const std::string& path) {
        if (step != WriteStep::Held || !path.ends_with(tableName))
            return;
        ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << "no console";
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!os::InterruptRequested() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> arguments {"repair", folder};
    const int code = cli::RunCommandLine(arguments, out, err);
    SetWriteStepHook(nullptr);
    return {code, out.str()};
}

}  // namespace ordwell::test
