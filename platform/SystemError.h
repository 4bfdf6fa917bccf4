#pragma once

#include <string>

namespace ordwell {

// The system's own text for an errno value, with trailing blanks, control
// characters and full stops removed so that it can end a sentence of ours.
std::string SystemErrorText(int error);

// The absolute form of a path, as the system would resolve it from the current
// folder. Purely textual: the file need not exist.
std::string ExpandFileName(const std::string& path);

}  // namespace ordwell
