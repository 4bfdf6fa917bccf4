#pragma once

#include "platform/FileStream.h"

namespace ordwell::test {

// The two ways the program opens a table file.
inline constexpr std::uint16_t kReader = fmOpenRead | fmShareDenyNone;
inline constexpr std::uint16_t kWriter = fmOpenReadWrite;

}  // namespace ordwell::test
