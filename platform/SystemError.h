#pragma once

#include "os/Error.h"

#include <string>

namespace ordwell {

// The system's own text for a refusal, with trailing blanks, control
// characters and full stops removed so that it can end a sentence of ours.
std::string SystemErrorText(const os::Error& error);

// The absolute form of a path, as the system would resolve it from the current
// folder. Purely textual: the file need not exist. For messages only.
std::string ExpandFileName(const std::string& path);

}  // namespace ordwell
