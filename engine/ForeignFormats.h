#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ordwell::engine {

// How many bytes from the start of a file ForeignFormat looks at.
inline constexpr std::size_t kForeignMagicSpan = 16;

// The kind of file that these first bytes plainly show, when it is one that
// is often found under a *.db name but is no Paradox table: "an SQLite
// database". Asked only of a file that is no valid table, so that a table
// whose header happens to hold such bytes stays a table.
std::optional<std::string> ForeignFormat(std::span<const std::uint8_t> start);

}  // namespace ordwell::engine
