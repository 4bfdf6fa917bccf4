#pragma once

#include <string>

namespace ordwell::test {

// The system's words for any error code, as SystemText gives them.
std::string SystemText(unsigned long code);

}  // namespace ordwell::test
