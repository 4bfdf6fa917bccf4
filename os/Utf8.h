#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ordwell::os {

// How long a UTF-8 sequence this byte begins says it is; 0 for a byte that
// begins none.
std::size_t Utf8SequenceLength(unsigned char lead);

// The code point of the sequence that starts at the offset, which then moves
// past it; nothing, and the offset unmoved, for a truncated, overlong or
// out-of-range sequence. A surrogate's three bytes are decoded, as Windows
// names need them: strict UTF-8 refuses them itself.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);

}  // namespace ordwell::os
