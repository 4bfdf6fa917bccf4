#include "engine/ForeignFormats.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ordwell::engine {
namespace {

struct Signature {
    std::size_t at;
    std::string_view bytes;
    const char* kind;
};

using namespace std::string_view_literals;

constexpr std::array kSignatures = {
    Signature {0, "SQLite format 3\0"sv, "an SQLite database"},
    // Thumbs.db and other OLE compound files.
    Signature {0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, "an OLE compound file (such as Windows' Thumbs.db)"},
};

// Berkeley DB keeps its magic number in the writer's byte order: at byte 12
// of the metadata page since version 2, at byte 0 in version 1.
constexpr std::array<std::uint32_t, 4> kBerkeleyMagics = {0x053162, 0x061561, 0x042253, 0x074582};
constexpr std::array<std::size_t, 2> kBerkeleyMagicAt = {0, 12};

bool HoldsAt(std::span<const std::uint8_t> start, std::size_t at, std::string_view bytes)
{
    return start.size() >= at + bytes.size()
           && std::equal(bytes.begin(), bytes.end(), start.begin() + static_cast<std::ptrdiff_t>(at),
                         [](char expected, std::uint8_t byte) { return static_cast<std::uint8_t>(expected) == byte; });
}

bool BerkeleyMagicAt(std::span<const std::uint8_t> start, std::size_t at)
{
    if (start.size() < at + 4)
        return false;
    std::uint32_t little = 0;
    std::uint32_t big = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        little |= std::uint32_t {start[at + i]} << (8 * i);
        big = (big << 8) | start[at + i];
    }
    return std::find(kBerkeleyMagics.begin(), kBerkeleyMagics.end(), little) != kBerkeleyMagics.end()
           || std::find(kBerkeleyMagics.begin(), kBerkeleyMagics.end(), big) != kBerkeleyMagics.end();
}

}  // namespace

std::optional<std::string> ForeignFormat(std::span<const std::uint8_t> start)
{
    for (const Signature& signature : kSignatures)
        if (HoldsAt(start, signature.at, signature.bytes))
            return signature.kind;
    for (std::size_t at : kBerkeleyMagicAt)
        if (BerkeleyMagicAt(start, at))
            return "a Berkeley DB database";
    return std::nullopt;
}

}  // namespace ordwell::engine
