#include "engine/ChainHighest.h"

#include "engine/Crypt.h"
#include "engine/RecordValues.h"
#include "format/ParadoxLayout.h"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

namespace ordwell::engine {
namespace {

constexpr std::uint32_t kBlockHeaderSize = paradox::block_header::kSize;
// A pass in file order reads this much at a time, in whole blocks.
constexpr std::uint32_t kPassRead = 256 * 1024;
// A block this close behind the one before lies in the same read window.
constexpr std::uint64_t kCloseBehind = 64 * 1024;
// The jumps a walk in chain order may make before a pass in file order takes
// over: one per this much of the file. Cold, a jump is a seek that costs
// about what a pass reads in 2 MiB; allowing a jump only per 16 MiB keeps
// what a scattered chain costs before the switch to an eighth of the pass,
// while a chain that visits a handful of blocks is still read where it lies.
constexpr std::uint64_t kJumpCost = 16 * 1024 * 1024;

struct TooScattered {};

bool Jumps(std::uint16_t previous, std::uint16_t block, std::uint32_t blockSize)
{
    return previous != 0 && (block <= previous || static_cast<std::uint64_t>(block - previous) * blockSize > kCloseBehind);
}

void TakeHighest(std::span<const std::uint8_t> records, const TableHeader& header, const FieldLayout& field,
                 std::optional<std::int32_t>& highest)
{
    for (std::size_t at = field.offset; at < records.size(); at += header.recordSize) {
        const std::int32_t value = DecodeInteger(records.subspan(at, field.size));
        highest = highest ? std::max(*highest, value) : value;
    }
}

// Reads a block's records in one piece: an encrypted block is then deciphered
// once, not once per record. Nothing is read ahead of them: the chain goes on
// from the next block's header, wherever that lies.
void TakeHighestOfBlock(const DataBlocks& blocks, const TableHeader& header, const FieldLayout& field,
                        const BlockRecords& place, std::vector<std::uint8_t>& records,
                        std::optional<std::int32_t>& highest)
{
    TakeHighest(blocks.View(place.block, place.offset, place.count * header.recordSize, records, ReadAhead::Never),
                header, field, highest);
}

std::optional<std::int32_t> WalkInChainOrder(const DataBlocks& blocks, const TableHeader& header,
                                             const FieldLayout& field, std::uint64_t allowed, Chain& chain,
                                             std::vector<std::uint8_t>& records)
{
    chain.Clear();
    std::optional<std::int32_t> highest;
    std::uint64_t jumps = 0;
    std::uint16_t previous = 0;
    const auto linksOf = [&](std::uint16_t block) {
        if (Jumps(previous, block, header.blockSize) && ++jumps > allowed)
            throw TooScattered {};
        previous = block;
        return ReadLinks(blocks, block);
    };
    FollowChain(blocks, header, linksOf, [&](const BlockRecords& place) {
        chain.blocks.push_back(place);
        TakeHighestOfBlock(blocks, header, field, place, records, highest);
    });
    return highest;
}

// What the walk needs of one block, taken in the pass over the file.
struct BlockSummary {
    BlockLinks links;
    std::int32_t highest;  // over its records, when they lie in the file
};

void Decipher(std::span<std::uint8_t> block, std::uint32_t key, std::uint16_t number, unsigned from, unsigned to)
{
    for (unsigned index = from; index < to; ++index) {
        CryptPiece piece;
        const auto bytes = block.subspan(index * kCryptPieceSize, kCryptPieceSize);
        std::ranges::copy(bytes, piece.begin());
        DecryptBlockPiece(piece, key, number, index);
        std::ranges::copy(piece, bytes.begin());
    }
}

unsigned PiecesUpTo(std::uint64_t end)
{
    return static_cast<unsigned>((end + kCryptPieceSize - 1) / kCryptPieceSize);
}

// Fills the summary of a block whose bytes, as far as the file holds them,
// are at hand. Only what the walk would read of the block counts: its header
// when that lies in the file, its records when they do too.
void Summarise(const DataBlocks& blocks, const TableHeader& header, const FieldLayout& field, std::uint16_t block,
               std::span<std::uint8_t> bytes, BlockSummary& summary)
{
    if (!blocks.InFile(block, 0, kBlockHeaderSize))
        return;
    const std::uint32_t key = blocks.Layout().passwordKey;
    if (key != 0)
        Decipher(bytes, key, block, 0, 1);
    summary.links = {paradox::ReadU16(bytes, paradox::block_header::kNext),
                     paradox::ReadS16(bytes, paradox::block_header::kLastRecord)};
    const std::optional<std::uint32_t> count = RecordsInBlock(summary.links.fill, header.recordSize, header.blockSize);
    if (!count || *count == 0 || !blocks.InFile(block, kBlockHeaderSize, *count * header.recordSize))
        return;
    const std::size_t end = kBlockHeaderSize + std::size_t {*count} * header.recordSize;
    if (key != 0)
        Decipher(bytes, key, block, 1, PiecesUpTo(end));
    std::optional<std::int32_t> highest;
    TakeHighest(bytes.subspan(kBlockHeaderSize, end - kBlockHeaderSize), header, field, highest);
    summary.highest = *highest;
}

std::optional<std::int32_t> WalkInFileOrder(const DataBlocks& blocks, const TableHeader& header,
                                            const FieldLayout& field, Chain& chain)
{
    // Block numbers have 16 bits: the table is bounded whatever the file's size.
    const auto last =
        static_cast<std::uint16_t>(std::min<std::uint64_t>(blocks.Count(), std::numeric_limits<std::uint16_t>::max()));
    std::vector<BlockSummary> summaries(std::size_t {last} + 1);
    const std::uint32_t perRead = std::max<std::uint32_t>(1, kPassRead / header.blockSize);
    std::vector<std::uint8_t> window(std::size_t {perRead} * header.blockSize);
    const std::uint64_t length = blocks.File().Length();
    for (std::uint32_t first = 1; first <= last; first += perRead) {
        const std::uint32_t count = std::min<std::uint32_t>(perRead, last - first + 1);
        const std::uint64_t start = blocks.Start(static_cast<std::uint16_t>(first));
        const auto bytes = std::span(window).first(
            static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t {count} * header.blockSize, length - start)));
        blocks.File().ReadDirect(start, bytes);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t from = std::size_t {i} * header.blockSize;
            const auto block = static_cast<std::uint16_t>(first + i);
            Summarise(blocks, header, field, block,
                      bytes.subspan(from, std::min<std::size_t>(header.blockSize, bytes.size() - from)),
                      summaries[block]);
        }
    }
    chain.Clear();
    std::optional<std::int32_t> highest;
    const auto linksOf = [&](std::uint16_t block) {
        blocks.RequireInFile(block, 0, kBlockHeaderSize);
        return summaries[block].links;
    };
    FollowChain(blocks, header, linksOf, [&](const BlockRecords& place) {
        chain.blocks.push_back(place);
        const std::int32_t value = summaries[place.block].highest;
        highest = highest ? std::max(*highest, value) : value;
    });
    return highest;
}

}  // namespace

std::optional<std::int32_t> HighestOfChain(const DataBlocks& blocks, const TableHeader& header,
                                           const FieldLayout& field, const Chain& chain,
                                           std::vector<std::uint8_t>& records)
{
    std::optional<std::int32_t> highest;
    for (const BlockRecords& place : chain.blocks)
        TakeHighestOfBlock(blocks, header, field, place, records, highest);
    return highest;
}

std::optional<std::int32_t> WalkForHighest(const DataBlocks& blocks, const TableHeader& header,
                                           const FieldLayout& field, ChainRead read, Chain& chain,
                                           std::vector<std::uint8_t>& records)
{
    if (read == ChainRead::FileOrder)
        return WalkInFileOrder(blocks, header, field, chain);
    return WalkInChainOrder(blocks, header, field, std::numeric_limits<std::uint64_t>::max(), chain, records);
}

std::uint64_t JumpsWorthAPass(const DataBlocks& blocks)
{
    // A file this small lies whole in the read window after its header's read.
    const std::uint64_t length = blocks.File().Length();
    return length <= TableFile::kReadWhole ? std::numeric_limits<std::uint64_t>::max() : length / kJumpCost;
}

std::uint64_t JumpsOf(const Chain& chain, const DataBlocks& blocks)
{
    std::uint64_t jumps = 0;
    std::uint16_t previous = 0;
    for (const BlockRecords& place : chain.blocks) {
        jumps += Jumps(previous, place.block, blocks.Layout().blockSize) ? 1 : 0;
        previous = place.block;
    }
    return jumps;
}

std::optional<std::int32_t> WalkForHighestTheCheaperWay(const DataBlocks& blocks, const TableHeader& header,
                                                        const FieldLayout& field, std::uint64_t allowed,
                                                        Chain& chain, std::vector<std::uint8_t>& records)
{
    try {
        return WalkInChainOrder(blocks, header, field, allowed, chain, records);
    } catch (const TooScattered&) {
        return WalkInFileOrder(blocks, header, field, chain);
    }
}

}  // namespace ordwell::engine
