#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ordwell::engine {

// How many bytes from the start of a file ForeignFormat looks at: the
// headers it reads lie within them.
inline constexpr std::size_t kForeignHeaderSpan = 100;

// The kind of file that these first bytes of a file of this length plainly
// show, when it is one that is often found under a *.db name but is no
// Paradox table: "an SQLite database". Plainly means the other format's
// magic and the fields of its own header that a file of this length must
// hold, not a magic number alone. Asked only of a file that is no valid
// table, so that a table whose header happens to hold such bytes stays a
// table.
std::optional<std::string> ForeignFormat(std::span<const std::uint8_t> start, std::uint64_t fileLength);

}  // namespace ordwell::engine
