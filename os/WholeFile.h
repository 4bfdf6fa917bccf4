#pragma once

#include <string>

namespace ordwell::os {

// Everything a file gives from its start to its end: a regular file, or a
// pipe read until its writer is done, as a shell's <(command) gives one.
// Throws os::Error.
std::string ReadWholeFile(const std::string& path);

}  // namespace ordwell::os
