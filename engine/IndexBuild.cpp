#include "engine/IndexBuild.h"

#include "engine/DataBlocks.h"
#include "engine/Failure.h"
#include "engine/KeyOrder.h"
#include "engine/NewIndexHeader.h"
#include "engine/TableHeader.h"
#include "format/ParadoxLayout.h"

#include <algorithm>
#include <limits>
#include <span>

namespace ordwell::engine {
namespace {

using namespace paradox;

constexpr std::size_t kMaxIndexBlocks = std::numeric_limits<std::uint16_t>::max();

// An entry of the tree: the first block of the lowest level below it (its
// key is that block's first key), what it names and how many records lie
// under it.
struct Entry {
    std::size_t firstLeaf;
    std::uint16_t names;  // a table block at the lowest level; above, set once the blocks are numbered
    std::uint32_t records;
};

// The levels from the lowest up, each in key order; the highest fits into
// one block.
using Levels = std::vector<std::vector<Entry>>;

std::size_t BlocksFor(std::size_t entries, std::size_t perBlock)
{
    return (entries + perBlock - 1) / perBlock;
}

// Groups each level's entries into blocks of `perBlock` and names each group
// on the level above, until one block holds a level.
std::variant<Levels, IndexBuild> Grow(const Chain& chain, std::size_t perBlock)
{
    Levels levels(1);
    for (std::size_t i = 0; i < chain.blocks.size(); ++i)
        levels[0].push_back({i, chain.blocks[i].block, chain.blocks[i].count});
    while (levels.back().size() > perBlock) {
        const std::vector<Entry>& below = levels.back();
        std::vector<Entry> above;
        for (std::size_t first = 0; first < below.size(); first += perBlock) {
            const auto group = std::span(below).subspan(first, std::min(perBlock, below.size() - first));
            std::uint32_t records = 0;
            for (const Entry& entry : group)
                records += entry.records;
            above.push_back({group.front().firstLeaf, 0, records});
        }
        levels.push_back(std::move(above));
    }
    for (std::size_t level = 0; level < levels.size(); ++level)
        for (const Entry& entry : levels[level])
            if (entry.records > static_cast<std::uint32_t>(kIndexMaxCount))
                return Refused(OW_REBUILD_TOO_LARGE,
                               "An entry of level " + std::to_string(level + 1) + " would count "
                                   + std::to_string(entry.records) + " records, more than the "
                                   + std::to_string(kIndexMaxCount)
                                   + " that any index of the engine shows a count word holding.");
    std::size_t blocks = 0;
    for (const std::vector<Entry>& level : levels)
        blocks += BlocksFor(level.size(), perBlock);
    if (blocks > kMaxIndexBlocks)
        return Refused(OW_REBUILD_TOO_LARGE, "The index would take " + std::to_string(blocks)
                                                 + " blocks, more than the " + std::to_string(kMaxIndexBlocks)
                                                 + " a block number can name.");
    return levels;
}

// An index entry's word, stored as a short integer's value is: big-endian,
// the sign bit inverted. Block numbers above 32,767 wrap round, as the words
// are read.
void PutWord(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value)
{
    const auto stored = static_cast<std::uint16_t>(value ^ 0x8000u);
    bytes[at] = static_cast<std::uint8_t>(stored >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(stored);
}

// Lays the levels out in blocks after the header: from the root down, each
// level in key order, every block linked to the next in number order.
void LayOut(Levels& levels, std::size_t perBlock, std::uint32_t blockSize, std::size_t keyBytes,
            std::span<const std::uint8_t> firstKeys, std::vector<std::uint8_t>& file, std::size_t headerSize)
{
    const std::size_t entrySize = keyBytes + index_entry::kTailSize;
    // The number of each level's first block, the root's first.
    std::vector<std::size_t> firstBlock(levels.size());
    std::size_t next = kIndexRootBlock;
    for (std::size_t level = levels.size(); level-- > 0;) {
        firstBlock[level] = next;
        next += BlocksFor(levels[level].size(), perBlock);
    }
    const std::size_t blocks = next - kIndexRootBlock;
    for (std::size_t level = 1; level < levels.size(); ++level)
        for (std::size_t i = 0; i < levels[level].size(); ++i)
            levels[level][i].names = static_cast<std::uint16_t>(firstBlock[level - 1] + i);

    for (std::size_t level = 0; level < levels.size(); ++level) {
        const std::vector<Entry>& entries = levels[level];
        for (std::size_t first = 0; first < entries.size(); first += perBlock) {
            const std::size_t number = firstBlock[level] + first / perBlock;
            const std::size_t count = std::min(perBlock, entries.size() - first);
            const std::span<std::uint8_t> block =
                std::span(file).subspan(headerSize + (number - 1) * blockSize, blockSize);
            PutU16(block, block_header::kNext, static_cast<std::uint16_t>(number < blocks ? number + 1 : 0));
            PutU16(block, block_header::kPrevious, static_cast<std::uint16_t>(number - 1));
            PutU16(block, block_header::kLastRecord, static_cast<std::uint16_t>((count - 1) * entrySize));
            for (std::size_t i = 0; i < count; ++i) {
                const Entry& entry = entries[first + i];
                const std::size_t at = block_header::kSize + i * entrySize;
                std::copy_n(firstKeys.begin() + static_cast<std::ptrdiff_t>(entry.firstLeaf * keyBytes), keyBytes,
                            block.begin() + static_cast<std::ptrdiff_t>(at));
                PutWord(block, at + keyBytes + index_entry::kBlock, entry.names);
                PutWord(block, at + keyBytes + index_entry::kRecordCount, static_cast<std::uint16_t>(entry.records));
                PutWord(block, at + keyBytes + index_entry::kThirdWord, 0);
            }
        }
    }
}

std::uint32_t EntriesOf(const Levels& levels)
{
    std::uint32_t entries = 0;
    for (const std::vector<Entry>& level : levels)
        entries += static_cast<std::uint32_t>(level.size());
    return entries;
}

}  // namespace

IndexBuild BuildPrimaryIndex(const TableHeader& header, FunctionRef<const Chain&(ChainKeys&)> walk,
                             const TableFile* oldIndex)
{
    if (header.keyFieldCount == 0)
        throw Failure(OW_ERR_INVALID_PARAMETER, "The table has no key fields, so it has no primary index.");
    if (header.passwordKey != 0)
        return Refused(OW_REBUILD_ENCRYPTED, "The table is encrypted, and no index of an encrypted table has been "
                                             "seen to show how the engine writes one.");
    if (std::optional<std::string> why = WhyKeyOrderUncheckable(header))
        return Refused(OW_REBUILD_ORDER_UNCHECKABLE, std::move(*why));
    std::variant<NewIndexHeader, IndexBuild> made = MakeIndexHeader(header, oldIndex);
    if (IndexBuild* refused = std::get_if<IndexBuild>(&made))
        return std::move(*refused);
    NewIndexHeader& newHeader = std::get<NewIndexHeader>(made);

    ChainKeys keys;
    const Chain& chain = walk(keys);
    if (keys.disorder)
        return Refused(OW_REBUILD_OUT_OF_ORDER, *keys.disorder);
    std::uint64_t records = 0;
    for (const BlockRecords& block : chain.blocks)
        records += block.count;
    if (records != header.recordCount)
        return Refused(OW_REBUILD_RECORD_COUNT, "The table's header counts " + std::to_string(header.recordCount)
                                                    + " records, but its blocks hold " + std::to_string(records)
                                                    + ": the table itself is out of step, which a new index would "
                                                      "not cure.");

    const std::size_t keyBytes = KeyBytes(header);
    const std::size_t entrySize = keyBytes + index_entry::kTailSize;
    const std::size_t capacity = (newHeader.blockSize - block_header::kSize) / entrySize;
    if (capacity < kIndexEntriesLeftFree + 2)
        return Refused(OW_REBUILD_UNSEEN_LAYOUT,
                       "An index block of " + std::to_string(newHeader.blockSize) + " bytes holds "
                           + std::to_string(capacity) + " entries of " + std::to_string(entrySize)
                           + " bytes; no index of the engine shows how it lays out a tree of so few.");
    const std::size_t perBlock = capacity - kIndexEntriesLeftFree;

    IndexBuild built;
    std::vector<std::uint8_t>& file = built.bytes;
    const std::size_t headerSize = newHeader.bytes.size();
    if (chain.blocks.empty()) {
        // A table whose chain lost its last record keeps one empty index
        // block; one that never had a block has none.
        const std::uint16_t blocks = header.firstBlock != 0 ? 1 : 0;
        file = std::move(newHeader.bytes);
        file.resize(headerSize + blocks * std::size_t {newHeader.blockSize});
        if (blocks > 0)
            PutU16(std::span(file).subspan(headerSize), block_header::kLastRecord,
                   static_cast<std::uint16_t>(-static_cast<int>(entrySize)));
        PutTree(file, {0, blocks, 0});
        return built;
    }
    std::variant<Levels, IndexBuild> grown = Grow(chain, perBlock);
    if (IndexBuild* refused = std::get_if<IndexBuild>(&grown))
        return std::move(*refused);
    Levels& levels = std::get<Levels>(grown);
    std::size_t blocks = 0;
    for (const std::vector<Entry>& level : levels)
        blocks += BlocksFor(level.size(), perBlock);

    file = std::move(newHeader.bytes);
    file.resize(headerSize + blocks * newHeader.blockSize);
    LayOut(levels, perBlock, newHeader.blockSize, keyBytes, keys.firstKeys, file, headerSize);
    PutTree(file, {EntriesOf(levels), static_cast<std::uint16_t>(blocks), static_cast<std::uint8_t>(levels.size())});
    return built;
}

}  // namespace ordwell::engine
