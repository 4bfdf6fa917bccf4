#include "engine/ChainWalk.h"

#include "engine/Crypt.h"
#include "engine/RecordValues.h"
#include "format/ParadoxLayout.h"

#include <algorithm>
#include <array>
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
// over: one per this much of the file. Cold, a jump costs about what the pass
// reads in 20 MB: besides its seek, each page read out of order breaks up the
// system's read-ahead of the pass that may follow. Allowing a jump only per
// 128 MiB keeps what a scattered chain costs before the switch to a sixth of
// the pass, while a chain that visits a handful of blocks of a very large
// file is still read where it lies.
constexpr std::uint64_t kJumpCost = 128 * 1024 * 1024;

// The most room that a pass in file order takes for the blocks' digests.
constexpr std::uint64_t kKeptDigests = 64 * 1024 * 1024;

struct TooScattered {};

bool Jumps(std::uint16_t previous, std::uint16_t block, std::uint32_t blockSize)
{
    return previous != 0 && (block <= previous || static_cast<std::uint64_t>(block - previous) * blockSize > kCloseBehind);
}

// How many jumps a walk in chain order may make before a pass in file order
// costs less.
std::uint64_t JumpsWorthAPass(const DataBlocks& blocks)
{
    // A file this small lies whole in the read window after its header's read.
    const std::uint64_t length = blocks.File().Length();
    return length <= TableFile::kReadWhole ? std::numeric_limits<std::uint64_t>::max() : length / kJumpCost;
}

// How many blocks of the chain have their first key kept.
std::size_t KeptPlaces(std::size_t keyBytes)
{
    return keyBytes == 0 ? 0 : kKeptFirstKeys / keyBytes;
}

void TakeHighest(std::span<const std::uint8_t> records, const TableHeader& header, const FieldLayout& field,
                 std::optional<std::int32_t>& highest)
{
    for (std::size_t at = field.offset; at < records.size(); at += header.recordSize) {
        const std::int32_t value = DecodeInteger(records.subspan(at, field.size));
        highest = highest ? std::max(*highest, value) : value;
    }
}

std::optional<std::int32_t> WalkInChainOrder(const DataBlocks& blocks, const TableHeader& header, TakeAlong take,
                                             std::uint64_t allowed, Chain& chain, std::vector<std::uint8_t>& records)
{
    chain.Clear();
    const std::size_t keptPlaces = KeptPlaces(take.keyBytes);
    // Each block's header is read together with the key after it where the
    // file holds them, which it does for a block that holds records (a key is
    // no longer than a record): one read a block, not two.
    std::array<std::uint8_t, 256> smallBytes;
    std::vector<std::uint8_t> largeBytes;
    const std::size_t headerAndKey = kBlockHeaderSize + take.keyBytes;
    if (headerAndKey > smallBytes.size())
        largeBytes.resize(headerAndKey);
    const std::span<std::uint8_t> bytes =
        largeBytes.empty() ? std::span(smallBytes).first(headerAndKey) : std::span(largeBytes);
    // Enough for the chain of a small table at once.
    const std::size_t expected = std::min<std::uint64_t>(blocks.Count(), 64);
    chain.blocks.reserve(expected);
    chain.firstKeys.reserve(std::min(expected, keptPlaces) * take.keyBytes);

    std::span<const std::uint8_t> firstKey;
    std::vector<std::uint8_t> digest(take.digest ? take.digest->size : 0);
    std::optional<std::int32_t> highest;
    std::uint64_t jumps = 0;
    std::uint16_t previous = 0;
    const auto linksOf = [&](std::uint16_t block) {
        if (Jumps(previous, block, header.blockSize) && ++jumps > allowed)
            throw TooScattered {};
        previous = block;
        const bool keyToo = take.keyBytes > 0 && blocks.InFile(block, 0, static_cast<std::uint32_t>(bytes.size()));
        const std::span<std::uint8_t> read = bytes.first(keyToo ? bytes.size() : kBlockHeaderSize);
        blocks.Read(block, 0, read);
        firstKey = std::span<const std::uint8_t>(read).subspan(kBlockHeaderSize);
        return LinksIn(read);
    };
    FollowChain(blocks, header, linksOf, [&](const BlockRecords& place) {
        if (chain.blocks.size() < keptPlaces)
            chain.firstKeys.insert(chain.firstKeys.end(), firstKey.begin(), firstKey.end());
        chain.blocks.push_back(place);
        if (!take.highestOf && !take.digest)
            return;
        // The records in one piece, so that an encrypted block is deciphered
        // once, not once per record; nothing read ahead of them, as the chain
        // goes on from the next block's header, wherever that lies.
        const std::span<const std::uint8_t> placed =
            blocks.View(place.block, place.offset, place.count * header.recordSize, records, ReadAhead::Never);
        if (take.highestOf)
            TakeHighest(placed, header, *take.highestOf, highest);
        if (take.digest) {
            take.digest->make(placed, digest);
            take.digest->take(place, chain.blocks.size() - 1, digest);
        }
    });
    return highest;
}

constexpr std::uint32_t kNoKey = std::numeric_limits<std::uint32_t>::max();

// What the walk needs of one block, taken in the pass over the file.
struct BlockSummary {
    BlockLinks links {0, 0};
    std::int32_t highest = 0;  // over its records, when they lie in the file and the value is asked for
    std::uint32_t key = kNoKey;  // where its first key starts among the keys kept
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
// are at hand; an encrypted block's are deciphered into `room`. Only what the
// walk would read of the block counts: its header when that lies in the
// file, its records when they do too. Its first key goes to `keys` while they
// stay within kKeptFirstKeys bytes; its records' digest, when one is asked
// for, into `digest`.
void Summarise(const DataBlocks& blocks, const TableHeader& header, TakeAlong take, std::uint16_t block,
               std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& room, BlockSummary& summary,
               std::vector<std::uint8_t>& keys, std::span<std::uint8_t> digest)
{
    if (!blocks.InFile(block, 0, kBlockHeaderSize))
        return;
    const std::uint32_t password = blocks.Layout().passwordKey;
    if (password != 0) {
        room.assign(bytes.begin(), bytes.end());
        Decipher(room, password, block, 0, 1);
        bytes = room;
    }
    summary.links = LinksIn(bytes);
    const std::optional<std::uint32_t> count = RecordsInBlock(summary.links.fill, header.recordSize, header.blockSize);
    if (!count || *count == 0 || !blocks.InFile(block, kBlockHeaderSize, *count * header.recordSize))
        return;
    const std::size_t end = kBlockHeaderSize + std::size_t {*count} * header.recordSize;
    if (password != 0)
        Decipher(room, password, block, 1, PiecesUpTo(end));
    const std::span<const std::uint8_t> records = bytes.subspan(kBlockHeaderSize, end - kBlockHeaderSize);
    if (take.highestOf) {
        std::optional<std::int32_t> highest;
        TakeHighest(records, header, *take.highestOf, highest);
        summary.highest = *highest;
    }
    if (take.digest)
        take.digest->make(records, digest);
    if (take.keyBytes > 0 && keys.size() + take.keyBytes <= kKeptFirstKeys) {
        summary.key = static_cast<std::uint32_t>(keys.size());
        keys.insert(keys.end(), records.begin(), records.begin() + static_cast<std::ptrdiff_t>(take.keyBytes));
    }
}

std::optional<std::int32_t> WalkInFileOrder(const DataBlocks& blocks, const TableHeader& header, TakeAlong take,
                                            Chain& chain)
{
    // Block numbers have 16 bits: the table is bounded whatever the file's size.
    const auto last =
        static_cast<std::uint16_t>(std::min<std::uint64_t>(blocks.Count(), std::numeric_limits<std::uint16_t>::max()));
    std::vector<BlockSummary> summaries(std::size_t {last} + 1);
    // The first keys in file order, as far as they fit: for a table whose
    // blocks hold more, the chain keeps fewer than a walk in chain order
    // would, and whoever wants the rest reads them.
    std::vector<std::uint8_t> keys;
    std::vector<std::uint8_t> deciphered;
    // Each block's digest at its number.
    const std::size_t digestSize = take.digest ? take.digest->size : 0;
    std::vector<std::uint8_t> digests(summaries.size() * digestSize);
    const auto digestOf = [&](std::uint16_t block) {
        return std::span(digests).subspan(std::size_t {block} * digestSize, digestSize);
    };
    const std::uint32_t perRead = std::max<std::uint32_t>(1, kPassRead / header.blockSize);
    const std::uint64_t length = blocks.File().Length();
    for (std::uint32_t first = 1; first <= last; first += perRead) {
        const std::uint32_t count = std::min<std::uint32_t>(perRead, last - first + 1);
        const std::uint64_t start = blocks.Start(static_cast<std::uint16_t>(first));
        // Read where they lie in the file's read window, which the next read
        // takes over: nothing is read ahead of them.
        const std::span<const std::uint8_t> bytes = blocks.File().View(
            start, static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t {count} * header.blockSize, length - start)),
            ReadAhead::Never);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t from = std::size_t {i} * header.blockSize;
            const auto block = static_cast<std::uint16_t>(first + i);
            Summarise(blocks, header, take, block,
                      bytes.subspan(from, std::min<std::size_t>(header.blockSize, bytes.size() - from)), deciphered,
                      summaries[block], keys, digestOf(block));
        }
    }

    chain.Clear();
    const std::size_t keptPlaces = KeptPlaces(take.keyBytes);
    std::optional<std::int32_t> highest;
    const auto linksOf = [&](std::uint16_t block) {
        blocks.RequireInFile(block, 0, kBlockHeaderSize);
        return summaries[block].links;
    };
    FollowChain(blocks, header, linksOf, [&](const BlockRecords& place) {
        const BlockSummary& summary = summaries[place.block];
        // The keys of the chain's first blocks, up to the first not kept.
        if (summary.key != kNoKey && chain.blocks.size() < keptPlaces
            && chain.firstKeys.size() == chain.blocks.size() * take.keyBytes) {
            const auto key = keys.begin() + summary.key;
            chain.firstKeys.insert(chain.firstKeys.end(), key, key + static_cast<std::ptrdiff_t>(take.keyBytes));
        }
        chain.blocks.push_back(place);
        if (take.highestOf)
            highest = highest ? std::max(*highest, summary.highest) : summary.highest;
        if (take.digest)
            take.digest->take(place, chain.blocks.size() - 1, digestOf(place.block));
    });
    return highest;
}

}  // namespace

std::optional<std::int32_t> WalkChain(const DataBlocks& blocks, const TableHeader& header, TakeAlong take,
                                      ChainRead read, Chain& chain, std::vector<std::uint8_t>& records)
{
    // A pass in file order keeps a digest for each block of the file: where
    // that would take more room than it is worth, the chain is read where it
    // lies.
    if (take.digest && blocks.Count() * take.digest->size > kKeptDigests)
        read = ChainRead::ChainOrder;
    switch (read) {
    case ChainRead::ChainOrder:
        return WalkInChainOrder(blocks, header, take, std::numeric_limits<std::uint64_t>::max(), chain, records);
    case ChainRead::FileOrder: return WalkInFileOrder(blocks, header, take, chain);
    case ChainRead::CheaperWay: break;
    }
    try {
        return WalkInChainOrder(blocks, header, take, JumpsWorthAPass(blocks), chain, records);
    } catch (const TooScattered&) {
        return WalkInFileOrder(blocks, header, take, chain);
    }
}

}  // namespace ordwell::engine
