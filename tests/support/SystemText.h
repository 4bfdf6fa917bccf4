#pragma once

#include <string>

namespace ordwell::test {

// Refusals that the tests provoke on every system.
enum class SystemRefusal {
    NoSuchFile,
    Busy,  // another program has the file in a way that keeps us out
    DiskFull,
};

// The system's code for the refusal, as os::faults takes it.
int SystemCode(SystemRefusal refusal);

// The system's own words for the refusal, as an open error's message ends
// with them: without the full stop and line break that end them.
std::string SystemText(SystemRefusal refusal);

}  // namespace ordwell::test
