/*
 * Runs the command line on the standard streams and turns an escaping standard exception into a
 * message and the operational exit status.
 */
#include "cli/CommandLine.h"
#include "cli/ExitCodes.h"
#include "os/Process.h"
#include "os/StandardStreams.h"

#include <exception>

int main(int argc, char* argv[])
{
    ordwell::os::PrepareProcess();
    std::ostream& out = ordwell::os::StandardOutput();
    std::ostream& err = ordwell::os::StandardError();
    try {
        return ordwell::cli::RunCommandLine(ordwell::os::ProgramArguments(argc, argv), out, err);
    } catch (const std::exception& failure) {
        // Output written so far goes out before the message.
        out.flush();
        err << "ordwell-cli: " << failure.what() << '\n';
        return ordwell::cli::kExitOperational;
    }
}
