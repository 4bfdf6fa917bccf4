/*
 * Decodes UTF-8 one sequence at a time and rewrites text so that invisible format characters
 * appear as escaped bytes. WithInvisibleFormatShown ties the steps together: it decodes at an
 * offset, tests the code point, then copies or escapes the bytes just passed.
 */
#include "os/Utf8.h"

#include <cstdio>

namespace ordwell::os {

std::size_t Utf8SequenceLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at)
{
    // Indexed by length, the smallest code point that needs it: C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    static constexpr char32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
    constexpr char32_t kLastCodePoint = 0x10FFFF;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The offset must lie inside the text: its byte is read before any length check.
    const std::size_t length = Utf8SequenceLength(byte(at));
    if (length == 0 || text.size() - at < length)
        return std::nullopt;
    // Keeps the lead's payload bits. For E2 80 8B the mask is 0x0F, and c goes 0x2, 0x80, 0x200B.
    char32_t c = length == 1 ? byte(at) : byte(at) & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80)
            return std::nullopt;
        c = c << 6 | (byte(at + k) & 0x3F);
    }
    if (c < kLowest[length] || c > kLastCodePoint)
        return std::nullopt;
    at += length;
    return c;
}

bool IsInvisibleFormat(char32_t code)
{
    struct Range {
        char32_t first;
        char32_t last;
    };
    // Unicode's format characters that draw nothing (the prepended number
    // signs, which do, are left out), and the two separators.
    static constexpr Range kRanges[] = {
        {0x00AD, 0x00AD},   {0x061C, 0x061C},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
    };
    if (code < kRanges[0].first)
        return false;
    for (const Range& range : kRanges)
        if (code >= range.first && code <= range.last)
            return true;
    return false;
}

void AppendHexBytes(std::string& text, std::string_view bytes)
{
    for (const char c : bytes) {
        char hex[8];
        // Without the cast, a negative char would be widened to eight hex digits.
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
        text += hex;
    }
}

std::string WithInvisibleFormatShown(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> code = DecodeUtf8(text, at);
        // A failed decode leaves the offset where it was, so one byte is stepped over and copied
        // as it is.
        if (!code)
            at = start + 1;
        if (code && IsInvisibleFormat(*code))
            AppendHexBytes(shown, text.substr(start, at - start));
        else
            shown += text.substr(start, at - start);
    }
    return shown;
}

}  // namespace ordwell::os
