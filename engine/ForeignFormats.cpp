#include "engine/ForeignFormats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

namespace ordwell::engine {
namespace {

using namespace std::string_view_literals;

// Each rule asks for the other format's magic and for fields of its own
// header that agree with each other and with the file's length: a damaged
// table's header may hold any few bytes by chance, but not a whole header of
// another format that fits the file.
struct Header {
    std::span<const std::uint8_t> bytes;
    std::uint64_t fileLength;

    bool Holds(std::size_t at, std::string_view expected) const
    {
        return bytes.size() >= at + expected.size()
               && std::equal(expected.begin(), expected.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             [](char e, std::uint8_t byte) { return static_cast<std::uint8_t>(e) == byte; });
    }

    // An unsigned number of `size` bytes, nothing when the bytes end first.
    std::optional<std::uint32_t> Number(std::size_t at, std::size_t size, std::endian order) const
    {
        if (bytes.size() < at + size)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t byte = order == std::endian::big ? at + i : at + size - 1 - i;
            value = value << 8 | bytes[byte];
        }
        return value;
    }

    // The file is whole pages of this size, at least `pages` of them.
    bool WholePages(std::uint64_t pageSize, std::uint64_t pages = 1) const
    {
        return pageSize > 0 && fileLength >= pageSize * pages && fileLength % pageSize == 0;
    }
};

bool PowerOfTwoIn(std::uint32_t value, std::uint32_t lowest, std::uint32_t highest)
{
    return std::has_single_bit(value) && value >= lowest && value <= highest;
}

// The database header: page size, the three payload fractions that every
// version writes as 64, 32 and 32, and the page count where the header keeps
// a valid one.
bool IsSqlite(const Header& file)
{
    if (!file.Holds(0, "SQLite format 3\0"sv) || !file.Holds(21, "\x40\x20\x20"sv))
        return false;
    const std::uint32_t stored = file.Number(16, 2, std::endian::big).value_or(0);
    const std::uint32_t pageSize = stored == 1 ? 65536 : stored;
    if (!PowerOfTwoIn(pageSize, 512, 65536) || !file.WholePages(pageSize))
        return false;
    const std::optional<std::uint32_t> pages = file.Number(28, 4, std::endian::big);
    // Kept by versions that also write the change counter at 92 as it stands at 24.
    const bool pagesValid =
        pages && *pages != 0 && file.Number(24, 4, std::endian::big) == file.Number(92, 4, std::endian::big);
    return !pagesValid || *pages == file.fileLength / pageSize;
}

// The compound file header: its byte-order mark, a sector size that suits
// its version, and a file allocation table that can map the file's sectors.
bool IsCompoundFile(const Header& file)
{
    constexpr std::string_view kNoClassId("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
    if (!file.Holds(0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv) || !file.Holds(8, kNoClassId)
        || !file.Holds(0x1C, "\xFE\xFF"sv) || !file.Holds(0x20, "\x06\x00"sv))
        return false;
    const auto number = [&](std::size_t at, std::size_t size) {
        return file.Number(at, size, std::endian::little).value_or(0);
    };
    const std::uint32_t version = number(0x1A, 2);
    const std::uint32_t shift = number(0x1E, 2);
    if (!((version == 3 && shift == 9) || (version == 4 && shift == 12)) || number(0x38, 4) != 4096)
        return false;
    const std::uint64_t sectorSize = std::uint64_t {1} << shift;
    if (file.fileLength <= sectorSize)
        return false;
    const std::uint64_t sectors = (file.fileLength - sectorSize + sectorSize - 1) / sectorSize;
    const std::uint64_t tableSectors = number(0x2C, 4);
    return tableSectors >= 1 && tableSectors <= sectors && sectors <= tableSectors * (sectorSize / 4)
           && number(0x30, 4) < sectors;
}

struct BerkeleyKind {
    std::uint32_t magic;
    std::uint8_t metadataPageType;  // of version 3 and later
    std::uint32_t version1;         // the version number that version 1 wrote; 0: none
};

constexpr std::uint32_t kBerkeleyBtreeMagic = 0x053162;

constexpr std::array kBerkeleyKinds = {
    BerkeleyKind {kBerkeleyBtreeMagic, 9, 3},
    BerkeleyKind {0x061561, 8, 2},   // hash
    BerkeleyKind {0x042253, 10, 0},  // queue
    BerkeleyKind {0x074582, 14, 0},  // heap
};

// The magic number at `at` in either byte order: the order that the writer
// used for every number of the header.
std::optional<std::pair<BerkeleyKind, std::endian>> BerkeleyMagicAt(const Header& file, std::size_t at)
{
    for (const std::endian order : {std::endian::little, std::endian::big})
        for (const BerkeleyKind& kind : kBerkeleyKinds)
            if (file.Number(at, 4, order) == kind.magic)
                return std::pair {kind, order};
    return std::nullopt;
}

// The metadata page, page 0, with the magic number at byte 12: its own page
// number, its page size, which the file is made of, and its page type.
bool IsBerkeleyMetadataPage(const Header& file)
{
    const auto found = BerkeleyMagicAt(file, 12);
    if (!found)
        return false;
    const auto [kind, order] = *found;
    const std::uint32_t pageSize = file.Number(20, 4, order).value_or(0);
    return file.Number(8, 4, order) == 0u && PowerOfTwoIn(pageSize, 512, 65536) && file.WholePages(pageSize)
           && file.bytes.size() > 25 && file.bytes[25] == kind.metadataPageType;
}

// Version 1, with the magic number at byte 0: the version number, and the
// page size, which the file is made of; a B-tree has its first leaf page
// beside the metadata page, and a hash table keeps its byte order and the
// page size's logarithm too.
bool IsBerkeleyVersion1(const Header& file)
{
    const auto found = BerkeleyMagicAt(file, 0);
    if (!found || found->first.version1 == 0)
        return false;
    const BerkeleyKind kind = found->first;
    const std::endian order = found->second;
    const auto number = [&](std::size_t at) { return file.Number(at, 4, order).value_or(0); };
    if (number(4) != kind.version1)
        return false;
    if (kind.magic == kBerkeleyBtreeMagic)
        return PowerOfTwoIn(number(8), 512, 65536) && file.WholePages(number(8), 2);
    const std::uint32_t byteOrder = number(8);
    const std::uint32_t pageSize = number(12);
    return (byteOrder == 1234 || byteOrder == 4321) && PowerOfTwoIn(pageSize, 256, 65536)
           && number(16) == static_cast<std::uint32_t>(std::countr_zero(pageSize)) && file.WholePages(pageSize);
}

struct Format {
    bool (*is)(const Header&);
    const char* kind;
};

constexpr std::array kFormats = {
    Format {IsSqlite, "an SQLite database"},
    // Thumbs.db and other OLE compound files.
    Format {IsCompoundFile, "an OLE compound file (such as Windows' Thumbs.db)"},
    Format {IsBerkeleyMetadataPage, "a Berkeley DB database"},
    Format {IsBerkeleyVersion1, "a Berkeley DB database"},
};

}  // namespace

std::optional<std::string> ForeignFormat(std::span<const std::uint8_t> start, std::uint64_t fileLength)
{
    const Header file {start, fileLength};
    for (const Format& format : kFormats)
        if (format.is(file))
            return format.kind;
    return std::nullopt;
}

}  // namespace ordwell::engine
