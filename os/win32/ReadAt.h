#pragma once

#include <cstdint>
#include <span>
#include <windows.h>

namespace ordwell::os::win32 {

// Up to into.size() bytes of the file from the offset; fewer only where the
// file ends. Throws os::Error.
std::size_t ReadAt(HANDLE handle, std::uint64_t offset, std::span<std::uint8_t> into);

}  // namespace ordwell::os::win32
