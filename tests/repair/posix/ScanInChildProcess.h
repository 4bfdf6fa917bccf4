#pragma once

#include "tests/repair/ScanTesting.h"

#include <functional>
#include <string>

namespace ordwell::test {

// Scans the folder in a child process, after prepare has set the child up as
// a test needs (limits, dropped rights); prepare returns false when it cannot,
// and the outcome then says so as its failure.
ScanOutcome ScanInChildProcess(const std::string& folder, const std::function<bool()>& prepare);

}  // namespace ordwell::test
