/*
 * Runs a repair of one folder that raises SIGINT in itself from the write step hook, then returns
 * its exit code and output.
 */
#include "tests/cli/InterruptedRun.h"

#include "cli/CommandLine.h"
#include "repair/HeaderAutoInc.h"
#include "tests/cli/CliTesting.h"

#include <csignal>
#include <iostream>

namespace ordwell::test {

InterruptedRun RepairInterrupted(const std::string& folder, const std::string& tableName)
{
    RunningCli running([&] {
        SetWriteStepHook([&](WriteStep step, const std::string& path) {
            // The name is compared with the end of the path, so "b.db" would also match "ab.db".
            if (step == WriteStep::Held && path.ends_with(tableName))
                std::raise(SIGINT);
        });
        const std::vector<std::string> arguments {"repair", folder};
        return cli::RunCommandLine(arguments, std::cout, std::cerr);
    });
    const CliRun run = running.Wait();
    return {run.exitCode, run.out};
}

}  // namespace ordwell::test
