#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ordwell::os {

// Everything a file gives from its start to its end: a regular file, or a
// pipe read until its writer is done, as a shell's <(command) gives one.
// Nothing when it holds more than the limit. A wait for a pipe's writer gives
// up, as ErrorKind::Interrupted, when an interruption is requested. Throws
// os::Error.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit);

// The same for standard input, read until its end.
std::optional<std::string> ReadWholeStandardInput(std::size_t limit);

}  // namespace ordwell::os
