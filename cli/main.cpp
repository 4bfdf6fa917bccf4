#include "cli/CommandLine.h"
#include "cli/ExitCodes.h"
#include "os/Process.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    ordwell::os::PrepareProcess();
    // The report goes out in large writes, not a character at a time.
    std::ios::sync_with_stdio(false);
    try {
        const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
        return ordwell::cli::RunCommandLine(arguments, std::cout, std::cerr);
    } catch (const std::exception& failure) {
        std::cout.flush();
        std::cerr << "ordwell-cli: " << failure.what() << '\n';
        return ordwell::cli::kExitOperational;
    }
}
