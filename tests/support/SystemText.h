#pragma once

#include <string>

namespace ordwell::test {

// Refusals that the tests provoke on every system.
enum class SystemRefusal {
    NoSuchFile,
    Busy,  // another program has the file in a way that keeps us out
};

// The system's own words for the refusal, as an open error's message ends
// with them: without the full stop and line break that end them.
std::string SystemText(SystemRefusal refusal);

}  // namespace ordwell::test
