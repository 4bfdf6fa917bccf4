#include "engine/NewIndexHeader.h"

#include "engine/Failure.h"
#include "engine/TableFile.h"
#include "engine/TableHeader.h"
#include "format/ParadoxLayout.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace ordwell::engine {
namespace {

using namespace paradox;
namespace fixed = paradox::fixed_header;
namespace index = paradox::index_header;

constexpr char kIndexExtension[] = "PX";
// Version 4 (Paradox 3.5) stands between the two layouts the engine's files
// show, and none of its indexes has been seen.
constexpr std::uint8_t kUnseenIndexVersion = 4;

struct ByteRange {
    std::size_t at;
    std::size_t size;
};

// The bytes of an index's header that the tree decides.
constexpr ByteRange kTreeBytes[] = {
    {fixed::kRecordCount, 4}, {fixed::kBlocksInUse, 2}, {fixed::kTotalBlocks, 2},
    {fixed::kFirstBlock, 2},  {fixed::kLastBlock, 2},   {index::kRootBlock, 2},
    {index::kLevels, 1},      {fixed::kTotalBlocksAgain, 2}, {fixed::kFirstFreeBlock, 2},
};

// The index's own name, kept in its header's slot for the table's name.
struct SlotName {
    std::string name;  // without the zero byte that ends it
    std::size_t slot;  // its slot's size
};

// What the table decides of the index's header, and where its name's slot lies.
struct Decided {
    std::vector<std::uint8_t> bytes;  // header-size bytes; all else 0
    std::size_t nameAt;
    SlotName name;
};

// The table's name as its header keeps it, the extension made the index's:
// "zakazky.db" gives "zakazky.PX", "\PPC\RESTTEMP.DB" gives "\PPC\RESTTEMP.PX".
std::variant<SlotName, IndexBuild> IndexName(const TableHeader& table)
{
    const std::size_t slot = TableNameSlot(table.version);
    const std::size_t at = TableNameAt(FieldDescriptorsAt(table.version), table.fields.size());
    const auto* start = reinterpret_cast<const char*>(table.bytes.data() + at);
    const auto* end = static_cast<const char*>(std::memchr(start, 0, slot));
    if (!end)
        return Refused(OW_REBUILD_HEADER, "The table's name in its header runs past the " + std::to_string(slot)
                                              + " bytes kept for it, so the index's name cannot be made from it.");
    const std::string_view name(start, static_cast<std::size_t>(end - start));
    const std::size_t dot = name.rfind('.');
    const std::size_t folder = name.find_last_of("\\/:");
    if (dot == std::string_view::npos || (folder != std::string_view::npos && dot < folder))
        return Refused(OW_REBUILD_HEADER, "The table's name in its header, \"" + std::string(name)
                                              + "\", has no extension to make the index's name from.");
    std::string indexName = std::string(name.substr(0, dot + 1)) + kIndexExtension;
    if (indexName.size() >= slot)
        return Refused(OW_REBUILD_HEADER, "The index's name \"" + indexName + "\" does not fit into the "
                                              + std::to_string(slot) + " bytes kept for it.");
    return SlotName {std::move(indexName), slot};
}

std::variant<Decided, IndexBuild> DecidedByTheTable(const TableHeader& table)
{
    if (table.version == kUnseenIndexVersion)
        return Refused(OW_REBUILD_UNSEEN_LAYOUT, "No index of a Paradox 3.5 table has been seen, so how the engine "
                                                 "lays out its header is not known.");
    std::variant<SlotName, IndexBuild> name = IndexName(table);
    if (IndexBuild* refused = std::get_if<IndexBuild>(&name))
        return std::move(*refused);
    const std::size_t keyFields = table.keyFieldCount;
    const std::size_t nameAt = IndexTableNameAt(keyFields);
    const std::size_t slotEnd = nameAt + std::get<SlotName>(name).slot;
    const bool full = table.version >= kFirstFullIndexHeaderVersion;
    const std::size_t headerSize = full ? kIndexHeaderSize : slotEnd;

    Decided decided {std::vector<std::uint8_t>(headerSize), nameAt, std::move(std::get<SlotName>(name))};
    std::vector<std::uint8_t>& bytes = decided.bytes;
    PutU16(bytes, fixed::kRecordSize, static_cast<std::uint16_t>(KeyBytes(table) + index_entry::kTailSize));
    PutU16(bytes, fixed::kHeaderSize, static_cast<std::uint16_t>(headerSize));
    bytes[fixed::kFileType] = kPrimaryIndex;
    PutU16(bytes, fixed::kFieldCount, static_cast<std::uint16_t>(keyFields));
    bytes[fixed::kSortOrder] = table.bytes[fixed::kSortOrder];
    bytes[fixed::kVersion] = table.version;
    PutU16(bytes, fixed::kUsedHeaderBytes, static_cast<std::uint16_t>(full ? slotEnd : 0));
    const std::size_t descriptors = FieldDescriptorsAt(table.version);
    std::copy_n(table.bytes.begin() + static_cast<std::ptrdiff_t>(descriptors), keyFields * kFieldDescriptorSize,
                bytes.begin() + index::kFieldDescriptors);
    std::copy(decided.name.name.begin(), decided.name.name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(nameAt));
    return decided;
}

// The bytes of the header that no field of the table decides: they differ
// from index to index with nothing in the table that holds for all.
std::vector<ByteRange> NotDecidedByTheTable(const Decided& decided)
{
    const std::size_t nameEnd = decided.nameAt + decided.name.name.size() + 1;
    return {
        {fixed::kBlockSizeCode, 1},
        {fixed::kChangeCount, 2},
        {index::kTableChangeCount, 1},
        {index::kSecondCounter, 1},
        {index::kMemoryPointer, 4},
        {index::kOtherMemoryPointer, 4},
        {index::kModificationCount, 4},
        {decided.nameAt - kPointerSize, kPointerSize},  // one more pointer into memory
        {nameEnd, decided.nameAt + decided.name.slot - nameEnd},  // what lay in the slot before the name
    };
}

bool Within(std::size_t at, std::span<const ByteRange> ranges)
{
    return std::ranges::any_of(ranges,
                               [at](const ByteRange& range) { return at >= range.at && at - range.at < range.size; });
}

// The old index's header when it is intact: its block size one a Paradox
// file can have, and every byte up to the end of the name's slot that the
// table decides, the zeros among them, as the table decides it. What lies
// past the slot may be stale and is not looked at; neither are the tree's
// numbers, which a crash leaves stale.
std::optional<std::vector<std::uint8_t>> IntactHeader(const TableFile& oldIndex, const Decided& decided,
                                                      std::span<const ByteRange> notDecided)
{
    const std::size_t slotEnd = decided.nameAt + decided.name.slot;
    if (oldIndex.Length() < decided.bytes.size())
        return std::nullopt;
    std::vector<std::uint8_t> old(decided.bytes.size());
    try {
        oldIndex.ReadAt(0, old, ReadAhead::Never);
    } catch (const Failure&) {
        return std::nullopt;  // the old index cannot be read: there is nothing to keep
    }
    const unsigned blockSizeCode = old[fixed::kBlockSizeCode];
    if (blockSizeCode < 1 || blockSizeCode > kMaxBlockSizeCode)
        return std::nullopt;
    for (std::size_t at = 0; at < slotEnd; ++at)
        if (!Within(at, notDecided) && !Within(at, kTreeBytes) && old[at] != decided.bytes[at])
            return std::nullopt;
    return old;
}

// Where the table decides nothing and no intact old header gives the bytes:
// rules that the engine's own indexes support, each with what supports it.
void SetByRules(std::span<std::uint8_t> bytes, const TableHeader& table)
{
    // 1 KiB in every index of version 3 seen; 2 KiB in 28 of the other 30
    // (two hold 4 KiB, with nothing in their tables to tell them apart).
    bytes[fixed::kBlockSizeCode] = table.version < kFirstFullIndexHeaderVersion ? 1 : 2;
    // The table's change count and one more, as in 24 of the 33 pairs seen.
    PutU16(bytes, fixed::kChangeCount, static_cast<std::uint16_t>(ReadU16(table.bytes, fixed::kChangeCount) + 1));
    // The table's first change counter, as in 15 of the 33 pairs seen, among
    // them all 9 where the rule above does not hold.
    bytes[index::kTableChangeCount] = table.bytes[fixed::kChangeCounters];
    // The second counter stays 0, as in 29 of the 33 indexes seen (the other
    // 4 hold 1).
    // Pointers into the memory of a program long gone: the one 0, the other
    // one key descriptor per key field past it, as the two stand in every
    // index seen; the pointer before the name 0.
    PutU32(bytes, index::kMemoryPointer, static_cast<std::uint32_t>(table.keyFieldCount * kFieldDescriptorSize));
    // 1: the lowest count seen, held by 6 of the 33 indexes.
    PutU32(bytes, index::kModificationCount, 1);
    // The slot past the name holds zeros, as in 31 of the 33 indexes seen.
}

}  // namespace

std::variant<NewIndexHeader, IndexBuild> MakeIndexHeader(const TableHeader& table, const TableFile* oldIndex)
{
    std::variant<Decided, IndexBuild> made = DecidedByTheTable(table);
    if (IndexBuild* refused = std::get_if<IndexBuild>(&made))
        return std::move(*refused);
    Decided& decided = std::get<Decided>(made);
    const std::vector<ByteRange> notDecided = NotDecidedByTheTable(decided);
    const std::optional<std::vector<std::uint8_t>> old =
        oldIndex ? IntactHeader(*oldIndex, decided, notDecided) : std::nullopt;
    std::vector<std::uint8_t> bytes = std::move(decided.bytes);
    if (old) {
        for (const ByteRange& range : notDecided)
            std::copy_n(old->begin() + static_cast<std::ptrdiff_t>(range.at), range.size,
                        bytes.begin() + static_cast<std::ptrdiff_t>(range.at));
    } else {
        SetByRules(bytes, table);
    }
    const std::uint32_t blockSize = bytes[fixed::kBlockSizeCode] * kBlockSizeUnit;
    return NewIndexHeader {std::move(bytes), blockSize};
}

void PutTree(std::span<std::uint8_t> header, const IndexTree& tree)
{
    PutU32(header, fixed::kRecordCount, tree.entries);
    PutU16(header, fixed::kBlocksInUse, tree.blocks);
    PutU16(header, fixed::kTotalBlocks, tree.blocks);
    PutU16(header, fixed::kFirstBlock, tree.blocks > 0 ? 1 : 0);
    PutU16(header, fixed::kLastBlock, tree.blocks);
    // The root is named even where there is no block, as in every index seen.
    PutU16(header, index::kRootBlock, kIndexRootBlock);
    header[index::kLevels] = tree.levels;
    PutU16(header, fixed::kTotalBlocksAgain, tree.blocks);
    PutU16(header, fixed::kFirstFreeBlock, 0);  // a new index has no free block
}

}  // namespace ordwell::engine
