#include "os/Utf8.h"

namespace ordwell::os {

std::size_t Utf8SequenceLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at)
{
    static constexpr char32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
    constexpr char32_t kLastCodePoint = 0x10FFFF;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::size_t length = Utf8SequenceLength(byte(at));
    if (length == 0 || text.size() - at < length)
        return std::nullopt;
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

}  // namespace ordwell::os
