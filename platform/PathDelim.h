#pragma once

#include "os/Paths.h"

namespace ordwell {

// What joins a folder and a name, under the VCL's name for it.
inline constexpr char PathDelim = os::kPathSeparator;

}  // namespace ordwell
