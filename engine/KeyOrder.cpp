#include "engine/KeyOrder.h"

#include "engine/ChainWalk.h"
#include "engine/DataBlocks.h"
#include "engine/Failure.h"
#include "engine/TableHeader.h"
#include "format/ParadoxLayout.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

namespace ordwell::engine {
namespace {

using paradox::FieldCode;

// The sort order's name that the header of an extended version keeps after
// the field numbers, which follow the last field's name; nothing where it
// does not lie inside the header.
std::optional<std::string_view> SortOrderName(const TableHeader& header)
{
    const FieldLayout& last = header.fields.back();
    const std::size_t size = header.bytes.size();
    const char* lastName = FieldName(header, last);
    const std::size_t numbers = last.nameAt + std::strlen(lastName) + 1;
    const std::size_t name = numbers + header.fields.size() * 2;
    if (name >= size)
        return std::nullopt;
    const auto* start = reinterpret_cast<const char*>(header.bytes.data() + name);
    const auto* end = static_cast<const char*>(std::memchr(start, 0, size - name));
    if (!end)
        return std::nullopt;
    return std::string_view(start, static_cast<std::size_t>(end - start));
}

// Text sorts by its bytes only under the "ascii" sort order, which an
// extended version names as well as numbers; any other needs its language
// driver's collation.
bool TextSortsByBytes(const TableHeader& header)
{
    if (header.bytes[paradox::fixed_header::kSortOrder] != paradox::kAsciiSortOrder)
        return false;
    return header.version < paradox::kFirstExtendedVersion
           || SortOrderName(header) == std::string_view(paradox::kAsciiSortOrderName);
}

// The sort order as a message names it: by its name where the header gives
// one, and its number.
std::string SortOrderText(const TableHeader& header)
{
    const std::string number = Hex(header.bytes[paradox::fixed_header::kSortOrder], 2);
    const std::optional<std::string_view> name =
        header.version >= paradox::kFirstExtendedVersion ? SortOrderName(header) : std::nullopt;
    return name && !name->empty() ? "the sort order \"" + std::string(*name) + "\" (" + number + ")"
                                  : "sort order " + number;
}

// The keys of a chain's blocks in turn: each record's must lie above the one
// before it, across blocks too. A block's records are condensed into a
// digest first, so that a walk in file order need keep no more of them: its
// first key, its last, and where inside the block a key first fails to rise.
class KeysInOrder {
public:
    KeysInOrder(const TableHeader& header, std::size_t blocks) : header_(header), keyBytes_(KeyBytes(header))
    {
        keys_.firstKeys.reserve(blocks * keyBytes_);
    }

    std::size_t DigestSize() const { return 2 * keyBytes_ + kFallSize; }

    // Condenses a block's records, a whole number of them, into `digest`.
    void Digest(std::span<const std::uint8_t> records, std::span<std::uint8_t> digest) const
    {
        const std::size_t count = records.size() / header_.recordSize;
        const auto key = [&](std::size_t i) { return records.subspan(i * header_.recordSize, keyBytes_); };
        std::ranges::copy(key(0), digest.begin());
        std::ranges::copy(key(count - 1), digest.begin() + static_cast<std::ptrdiff_t>(keyBytes_));
        Fall fall {};
        for (std::size_t i = 1; i < count && keyBytes_ > 0; ++i)
            if (!std::ranges::lexicographical_compare(key(i - 1), key(i))) {
                fall = {static_cast<std::uint32_t>(i), std::ranges::equal(key(i - 1), key(i))};
                break;
            }
        std::memcpy(digest.data() + 2 * keyBytes_, &fall.record, sizeof fall.record);
        digest[2 * keyBytes_ + sizeof fall.record] = fall.equal ? 1 : 0;
    }

    // Takes the block's digest; false, saying where, at the first key that
    // does not rise.
    bool Take(const BlockRecords& place, std::span<const std::uint8_t> digest)
    {
        const std::span<const std::uint8_t> first = digest.first(keyBytes_);
        keys_.firstKeys.insert(keys_.firstKeys.end(), first.begin(), first.end());
        if (!before_.empty() && !std::ranges::lexicographical_compare(before_, first))
            return Refuse(place, {0, std::ranges::equal(before_, first)});
        Fall fall {};
        std::memcpy(&fall.record, digest.data() + 2 * keyBytes_, sizeof fall.record);
        fall.equal = digest[2 * keyBytes_ + sizeof fall.record] != 0;
        if (fall.record != 0)
            return Refuse(place, fall);
        const std::span<const std::uint8_t> last = digest.subspan(keyBytes_, keyBytes_);
        before_.assign(last.begin(), last.end());
        return true;
    }

    // The same for the block's records themselves.
    bool TakeRecords(const BlockRecords& place, std::span<const std::uint8_t> records)
    {
        digest_.resize(DigestSize());
        Digest(records, digest_);
        return Take(place, digest_);
    }

    // Forgets the blocks taken, for a walk that starts again from the first.
    void StartAgain()
    {
        keys_.firstKeys.clear();
        before_.clear();
    }

    ChainKeys Done() && { return std::move(keys_); }

private:
    // The first record of a block whose key does not rise above the one
    // before it (0: the block's first, against the block before), and
    // whether the two keys are the same.
    struct Fall {
        std::uint32_t record = 0;
        bool equal = false;
    };
    static constexpr std::size_t kFallSize = sizeof(std::uint32_t) + 1;

    bool Refuse(const BlockRecords& place, Fall fall)
    {
        const std::string where =
            "Record " + std::to_string(fall.record + 1) + " of block " + std::to_string(place.block);
        keys_.disorder = fall.equal ? where + " has the key of the record before it: two records share a key, which "
                                              "a new index would hide."
                                    : where + " has a key below the one before it: the records are out of key order, "
                                              "which a new index would hide.";
        return false;
    }

    const TableHeader& header_;
    const std::size_t keyBytes_;
    ChainKeys keys_;
    std::vector<std::uint8_t> before_;  // the last key of the block before
    std::vector<std::uint8_t> digest_;  // room for one block's digest
};

}  // namespace

// Integers, dates and times big-endian with the sign bit inverted,
// floating-point numbers with it set or all bits inverted, logical values 0,
// 0x80, 0x81; a blank, all zero, first.
bool SortsByBytes(FieldCode code)
{
    switch (code) {
    case FieldCode::Short:
    case FieldCode::Long:
    case FieldCode::AutoInc:
    case FieldCode::Number:
    case FieldCode::Money:
    case FieldCode::Date:
    case FieldCode::Time:
    case FieldCode::Timestamp:
    case FieldCode::Logical: return true;
    default: return false;
    }
}

std::optional<std::string> WhyKeyOrderUncheckable(const TableHeader& header)
{
    for (std::size_t i = 0; i < header.keyFieldCount; ++i) {
        const FieldCode code = header.fields[i].code;
        if (SortsByBytes(code))
            continue;
        if (code == FieldCode::Alpha && TextSortsByBytes(header))
            continue;
        if (code == FieldCode::Alpha)
            return "Key field " + std::to_string(i + 1) + " holds text under " + SortOrderText(header)
                   + ", whose collation Ordwell does not know, so the order of the records cannot be checked.";
        return "Key field " + std::to_string(i + 1) + " is of type " + Hex(static_cast<unsigned>(code), 2)
               + ", whose order Ordwell does not know, so the order of the records cannot be checked.";
    }
    return std::nullopt;
}

ChainKeys ReadChainKeys(const DataBlocks& blocks, const TableHeader& header, const Chain& chain,
                        std::vector<std::uint8_t>& room)
{
    KeysInOrder keys(header, chain.blocks.size());
    for (const BlockRecords& place : chain.blocks)
        if (!keys.TakeRecords(place, blocks.View(place.block, place.offset, place.count * header.recordSize, room)))
            break;
    return std::move(keys).Done();
}

ChainKeys WalkChainKeys(const DataBlocks& blocks, const TableHeader& header, ChainRead read, Chain& chain,
                        std::vector<std::uint8_t>& room)
{
    KeysInOrder keys(header, static_cast<std::size_t>(blocks.Count()));
    struct Disordered {};
    const auto make = [&](std::span<const std::uint8_t> records, std::span<std::uint8_t> digest) {
        keys.Digest(records, digest);
    };
    const auto take = [&](const BlockRecords& block, std::size_t place, std::span<const std::uint8_t> digest) {
        if (place == 0)
            keys.StartAgain();
        if (!keys.Take(block, digest))
            throw Disordered {};
    };
    try {
        WalkChain(blocks, header, {KeyBytes(header), nullptr, BlockDigest {keys.DigestSize(), make, take}}, read,
                  chain, room);
    } catch (const Disordered&) {
        // The walk stops at the first record out of order.
    }
    return std::move(keys).Done();
}

}  // namespace ordwell::engine
