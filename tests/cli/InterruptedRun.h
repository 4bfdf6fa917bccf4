#pragma once

#include <string>

namespace ordwell::test {

struct InterruptedRun {
    int exitCode = -1;
    std::string report;  // the text form
};

// The program's own code repairing the folder, with Ctrl-C delivered as the
// run holds the named table for its write: on POSIX in a child process, as
// the request stays for the rest of a process; on Windows in this one, through
// its console, the request staying.
InterruptedRun RepairInterrupted(const std::string& folder, const std::string& tableName);

}  // namespace ordwell::test
