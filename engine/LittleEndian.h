#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Header and block-header numbers are stored least significant byte first.
// Callers check that the bytes lie inside the buffer.
namespace ordwell::engine {

inline std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline std::int16_t ReadS16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::int16_t>(ReadU16(bytes, at));
}

inline std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(ReadU16(bytes, at)) | static_cast<std::uint32_t>(ReadU16(bytes, at + 2)) << 16;
}

}  // namespace ordwell::engine
