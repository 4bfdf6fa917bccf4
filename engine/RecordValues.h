#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace ordwell::engine {

// Integers inside records, and the words that end an index entry, are stored
// big-endian with the sign bit inverted, so that their bytes sort as their
// values do. Two or four bytes.
constexpr std::int32_t DecodeStoredInteger(std::span<const std::uint8_t> bytes)
{
    std::uint32_t raw = 0;
    for (std::uint8_t byte : bytes)
        raw = raw << 8 | byte;
    // Inverting the sign bit added half the range; taking it away again also
    // sign-extends from the field's width.
    const std::uint32_t half = std::uint32_t {1} << (8 * bytes.size() - 1);
    return static_cast<std::int32_t>(raw - half);
}

// A field's value: all bytes zero, which would be the lowest value, is a
// blank value, read as 0.
constexpr std::int32_t DecodeInteger(std::span<const std::uint8_t> bytes)
{
    return std::ranges::all_of(bytes, [](std::uint8_t byte) { return byte == 0; }) ? 0 : DecodeStoredInteger(bytes);
}

}  // namespace ordwell::engine
