#pragma once

#include <functional>

namespace ordwell::test {

// Runs the action in a child process, as another program, and waits for it:
// the action's answer, or false when the child died.
bool InAnotherProcess(const std::function<bool()>& action);

}  // namespace ordwell::test
