#pragma once

#include <cstdint>
#include <string>

namespace ordwell {

// The table header's auto-increment counter: a signed 32-bit little-endian
// integer at this fixed offset of a .db file, read and written in place.
inline constexpr std::int64_t kHeaderAutoIncOffset = 73;

// Opens with full sharing. Throws EFOpenError when the file cannot be opened and
// EReadError when it ends before the counter does.
std::int32_t ReadHeaderAutoInc(const std::string& path);

// Opens exclusively and stores the value. Returns false when the position or
// the write falls short; throws EFOpenError when the file cannot be opened.
bool WriteHeaderAutoInc(const std::string& path, std::int32_t value);

}  // namespace ordwell
