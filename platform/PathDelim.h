#pragma once

#include "os/Paths.h"

namespace ordwell {

// What joins a folder and a name, named as the original platform named it.
inline constexpr char PathDelim = os::kPathSeparator;

}  // namespace ordwell
