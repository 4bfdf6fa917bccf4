#pragma once

#include <string>

namespace ordwell {

// The folder of the running executable, as native bytes, ending in a separator.
std::string ProgramFolder();

}  // namespace ordwell
