#pragma once

#include <string>

namespace ordwell::os {

// The absolute form of a path, as the system would resolve it from the current
// folder, with "." and ".." taken out as text. The file need not exist; meant
// for messages, never for opening.
std::string FullPath(const std::string& path);

// The folder of the running executable, ending in a separator.
std::string ProgramFolder();

}  // namespace ordwell::os
