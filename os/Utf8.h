#pragma once

#include <cstddef>
#include <optional>
#include <string>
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

// Characters that show nothing of themselves yet change how a name reads: the
// bidirectional controls and marks, the zero-width and other invisible format
// characters, and the line and paragraph separators. With them one name can
// pose as another, so no name is shown with them as they are.
bool IsInvisibleFormat(char32_t code);

// Writes each byte of the character's UTF-8 form as \xHH.
void AppendHexBytes(std::string& text, std::string_view bytes);

// The text with each invisible format character written as its UTF-8 bytes
// in \xHH form, as ordwell-cli shows them; every other byte as it is.
std::string WithInvisibleFormatShown(std::string_view text);

}  // namespace ordwell::os
