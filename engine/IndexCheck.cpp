#include "engine/IndexCheck.h"

#include "engine/DataBlocks.h"
#include "engine/Failure.h"
#include "engine/KeyOrder.h"
#include "engine/RecordValues.h"
#include "engine/TableFile.h"
#include "engine/TableHeader.h"
#include "format/ParadoxLayout.h"
#include "os/AsciiCase.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <limits>
#include <optional>
#include <span>

namespace ordwell::engine {
namespace {

using namespace paradox;

constexpr std::uint32_t kBlockHeaderSize = block_header::kSize;
// Block numbers have 16 bits, which bounds the maps however long a file.
constexpr std::uint64_t kMaxBlocks = std::numeric_limits<std::uint16_t>::max();

// "1 record", "2 records".
std::string Counted(std::int64_t number, const char* one, const char* more)
{
    return std::to_string(number) + ' ' + (number == 1 ? one : more);
}

// "1st", "2nd", "3rd", "4th" … "11th" … "21st".
std::string Ordinal(std::uint64_t number)
{
    const char* suffix = "th";
    if (number % 100 < 11 || number % 100 > 13) {
        switch (number % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        }
    }
    return std::to_string(number) + suffix;
}

// An entry of the tree by its level and its place there (from 1), named only
// when a problem needs its name.
struct Entry {
    unsigned level;
    std::uint64_t number;

    std::string Name() const { return "level-" + std::to_string(level) + " entry " + std::to_string(number); }
};

// A count word has 16 bits: a count larger than it holds can only be
// compared by what the word keeps of it.
bool SameCount(std::int64_t stored, std::int64_t counted)
{
    return static_cast<std::uint16_t>(stored) == static_cast<std::uint16_t>(counted);
}

class Problems {
public:
    void Add(std::string text)
    {
        Add([&] { return std::move(text); });
    }

    // Counts the problem; its words are made only when they are kept, as a
    // hostile index can have millions of problems.
    template <std::invocable Words>
    void Add(Words words)
    {
        ++findings_.problemCount;
        if (findings_.problems.size() < OW_INDEX_PROBLEMS_KEPT)
            findings_.problems.push_back(words());
    }

    // Out of step when anything was found, unless the verdict says worse.
    IndexFindings Done(std::optional<OwIndexVerdict> verdict = std::nullopt) &&
    {
        findings_.verdict = verdict.value_or(findings_.problemCount > 0 ? OW_INDEX_OUT_OF_STEP : OW_INDEX_OK);
        return std::move(findings_);
    }

private:
    IndexFindings findings_;
};

// An index that cannot be read as one; why, in the words of a problem.
struct Unreadable {
    std::string why;
};

// A refusal's words as a problem's: no capital to begin, no full stop.
std::string ProblemWords(const Failure& failure)
{
    std::string words = failure.Details().empty() ? failure.what() : failure.Details().front();
    if (!words.empty() && words.back() == '.')
        words.pop_back();
    if (words.size() > 1 && os::AsciiLower(words[0]) != words[0] && words[1] >= 'a' && words[1] <= 'z')
        words[0] = os::AsciiLower(words[0]);
    return words;
}

// Runs a read of the index: a failure of it says that the index is
// unreadable, not the table.
template <typename Read>
auto ReadOfIndex(Read read)
{
    try {
        return read();
    } catch (const Failure& failure) {
        throw Unreadable {"the .PX cannot be read: " + ProblemWords(failure)};
    }
}

// Where each block stands in the chain's blocks that hold records.
struct ChainPlaces {
    std::vector<std::int32_t> placeOf;  // by block number: its place in the chain; -1: none
    std::uint64_t records = 0;
};

ChainPlaces PlacesOf(const Chain& chain, std::uint64_t blockCount)
{
    ChainPlaces places;
    places.placeOf.assign(std::min(blockCount, kMaxBlocks) + 1, -1);
    for (std::size_t place = 0; place < chain.blocks.size(); ++place) {
        places.placeOf[chain.blocks[place].block] = static_cast<std::int32_t>(place);
        places.records += chain.blocks[place].count;
    }
    return places;
}

// What the walk needs of an index's header. The block layout is checked as it
// is read; the entries' size is held against the table's key before the walk.
struct IndexHeader {
    BlockLayout layout;
    std::uint16_t entrySize;
    std::uint16_t rootBlock;
    unsigned levels;
    std::uint32_t entryCount;
    std::vector<std::uint8_t> keyDescriptors;
};

// Throws Unreadable when the file cannot be read or is no primary index.
IndexHeader ReadIndexHeader(const TableFile& index)
{
    if (index.Length() < fixed_header::kSize)
        throw Unreadable {"the .PX has " + std::to_string(index.Length()) + " bytes, fewer than an index header's "
                          + std::to_string(fixed_header::kSize)};
    std::array<std::uint8_t, fixed_header::kSize> fixed {};
    ReadOfIndex([&] { index.ReadAt(0, fixed); });
    if (fixed[fixed_header::kFileType] != kPrimaryIndex)
        throw Unreadable {"the .PX has file type " + std::to_string(fixed[fixed_header::kFileType]) + ", not "
                          + std::to_string(kPrimaryIndex) + " as a primary index has"};
    const unsigned blockSizeCode = fixed[fixed_header::kBlockSizeCode];
    if (blockSizeCode < 1 || blockSizeCode > kMaxBlockSizeCode)
        throw Unreadable {"the .PX has block size code " + std::to_string(blockSizeCode) + ", outside 1 to "
                          + std::to_string(kMaxBlockSizeCode)};
    const std::uint16_t headerSize = ReadU16(fixed, fixed_header::kHeaderSize);
    const unsigned keyFields = fixed[index_header::kKeyFieldCount];
    const std::size_t descriptorsEnd = index_header::kFieldDescriptors + kFieldDescriptorSize * keyFields;
    if (headerSize > index.Length())
        throw Unreadable {"the .PX's header size " + std::to_string(headerSize) + " lies beyond its end at "
                          + std::to_string(index.Length()) + " bytes"};
    if (headerSize < descriptorsEnd)
        throw Unreadable {"the .PX's header size " + std::to_string(headerSize)
                          + " leaves no room for the descriptors of its "
                          + Counted(keyFields, "key field", "key fields")};
    IndexHeader header {{headerSize, blockSizeCode * kBlockSizeUnit, ReadU32(fixed, index_header::kPasswordKey)},
                        ReadU16(fixed, fixed_header::kRecordSize),
                        ReadU16(fixed, index_header::kRootBlock),
                        fixed[index_header::kLevels],
                        ReadU32(fixed, fixed_header::kRecordCount),
                        std::vector<std::uint8_t>(descriptorsEnd - index_header::kFieldDescriptors)};
    ReadOfIndex([&] { index.ReadAt(index_header::kFieldDescriptors, header.keyDescriptors); });
    return header;
}

// Whether the index was made for this table's key; every difference is a
// problem.
bool DescribesTheKey(const IndexHeader& index, const TableHeader& table, Problems& problems)
{
    bool same = true;
    const std::size_t entrySize = KeyBytes(table) + index_entry::kTailSize;
    if (index.entrySize != entrySize) {
        problems.Add("the .PX's entries have " + std::to_string(index.entrySize)
                     + " bytes; this table's key makes them " + std::to_string(entrySize));
        same = false;
    }
    const std::size_t keyFields = index.keyDescriptors.size() / kFieldDescriptorSize;
    if (keyFields != table.keyFieldCount) {
        problems.Add("the .PX names " + Counted(keyFields, "key field", "key fields") + "; the table has "
                     + std::to_string(table.keyFieldCount));
        return false;
    }
    for (std::size_t i = 0; i < keyFields; ++i) {
        const FieldLayout& field = table.fields[i];
        const std::uint8_t code = index.keyDescriptors[kFieldDescriptorSize * i];
        const std::uint8_t size = index.keyDescriptors[kFieldDescriptorSize * i + 1];
        if (code != static_cast<std::uint8_t>(field.code) || size != field.sizeByte) {
            problems.Add("the .PX describes key field " + std::to_string(i + 1) + " as type " + Hex(code, 2)
                         + " of size " + std::to_string(size) + "; the table as type "
                         + Hex(static_cast<unsigned>(field.code), 2) + " of size " + std::to_string(field.sizeByte));
            same = false;
        }
    }
    return same;
}

// The walk from the root down. Each index block is read once, in one piece;
// a block named twice is a loop, not a second visit. No level of an index in
// step holds more entries than the table has blocks (each entry of level 1
// names one, and each entry above names a block below that holds one entry
// at least), so the walk stops at the first level that would: whatever the
// size of the .PX, it reads no more than the table can need.
class TreeWalk {
public:
    TreeWalk(const DataBlocks& index, const IndexHeader& header, const DataBlocks& table,
             const TableHeader& tableHeader, const Chain& chain, const ChainPlaces& places, Problems& problems)
        : index_(index), header_(header), table_(table), chain_(chain), places_(places), problems_(problems),
          keyBytes_(header.entrySize - index_entry::kTailSize),
          seen_(std::min(index.Count(), kMaxBlocks) + 1), entriesAt_(header.levels + 1u),
          entriesOf_(header.levels + 1u), mostEntries_(places.placeOf.size() - 1),
          checkOrder_(tableHeader.keyFieldCount == 1 && SortsByBytes(tableHeader.fields[0].code))
    {
    }

    void Run()
    {
        if (header_.levels == 0) {
            if (places_.records > 0)
                problems_.Add("the .PX has no levels; the chain holds "
                              + Counted(places_.records, "record", "records"));
        } else if (header_.rootBlock < 1 || header_.rootBlock >= seen_.size()) {
            problems_.Add("the .PX's root block " + std::to_string(header_.rootBlock) + " lies outside its "
                          + Counted(seen_.size() - 1, "block", "blocks"));
        } else {
            const std::optional<std::int64_t> total = Visit(header_.rootBlock, header_.levels);
            // What was left unread cannot be counted.
            if (stopped_)
                return;
            if (total && !SameCount(*total, static_cast<std::int64_t>(places_.records)))
                problems_.Add("the .PX counts " + Counted(*total, "record", "records") + "; the chain holds "
                              + std::to_string(places_.records));
            if (levelOne_ != chain_.blocks.size())
                problems_.Add("level 1 names " + Counted(levelOne_, "block", "blocks") + "; the chain has "
                              + Counted(chain_.blocks.size(), "non-empty block", "non-empty blocks"));
        }
        if (entries_ != header_.entryCount)
            problems_.Add("the .PX's header counts " + Counted(header_.entryCount, "entry", "entries")
                          + "; its tree holds " + std::to_string(entries_));
    }

private:
    // The records the block's entries count; nothing when the block cannot
    // be read as an index block. The block has not been visited before.
    std::optional<std::int64_t> Visit(std::uint16_t block, unsigned level)
    {
        seen_[block] = true;
        std::array<std::uint8_t, kBlockHeaderSize> head {};
        if (!index_.InFile(block, 0, kBlockHeaderSize)) {
            problems_.Add([&] {
                return "index block " + std::to_string(block) + " is cut off by the end of the .PX";
            });
            return std::nullopt;
        }
        ReadOfIndex([&] { index_.Read(block, 0, head); });
        const std::int16_t fill = LinksIn(head).fill;
        const std::optional<std::uint32_t> count = RecordsInBlock(fill, header_.entrySize, header_.layout.blockSize);
        if (!count) {
            problems_.Add([&] {
                return "index block " + std::to_string(block) + " puts its last entry at byte "
                       + std::to_string(fill) + ", which is no multiple of " + std::to_string(header_.entrySize)
                       + " inside the block";
            });
            return std::nullopt;
        }
        if (!index_.InFile(block, kBlockHeaderSize, *count * header_.entrySize)) {
            problems_.Add([&] {
                return "index block " + std::to_string(block) + " has entries past the end of the .PX";
            });
            return std::nullopt;
        }
        const std::uint64_t room = mostEntries_ - entriesAt_[level];
        const bool tooMany = *count > room;
        // Kept for the next block of this level: the walk below this block
        // uses the lower levels' buffers only.
        std::vector<std::uint8_t>& entries = entriesOf_[level];
        entries.resize(static_cast<std::size_t>(std::min<std::uint64_t>(*count, room)) * header_.entrySize);
        ReadOfIndex([&] { index_.Read(block, kBlockHeaderSize, entries, ReadAhead::Never); });

        std::int64_t sum = 0;
        for (std::size_t offset = 0; offset < entries.size() && !stopped_; offset += header_.entrySize) {
            const std::span<const std::uint8_t> entry(entries.data() + offset, header_.entrySize);
            const std::span<const std::uint8_t> words = entry.subspan(keyBytes_);
            // Words of 16 bits: the block numbers run up to 65535.
            const auto named = static_cast<std::uint16_t>(DecodeStoredInteger(words.subspan(index_entry::kBlock, 2)));
            const auto records =
                static_cast<std::uint16_t>(DecodeStoredInteger(words.subspan(index_entry::kRecordCount, 2)));
            ++entries_;
            const Entry at {level, ++entriesAt_[level]};
            if (level == 1)
                LevelOne(at, named, records, entry.first(keyBytes_),
                         offset > 0 ? std::span<const std::uint8_t>(entries.data() + offset - header_.entrySize,
                                                                    keyBytes_)
                                    : std::span<const std::uint8_t>(lastKey_));
            else
                Above(at, named, records);
            sum += records;
        }
        if (tooMany && !stopped_) {
            problems_.Add([&] {
                return "level " + std::to_string(level) + " of the .PX holds more entries than the table's "
                       + Counted(static_cast<std::int64_t>(mostEntries_), "block", "blocks")
                       + " can need; the rest of it is not read";
            });
            stopped_ = true;
        }
        if (stopped_)
            return std::nullopt;
        // The key the next block of level 1 goes on from.
        if (level == 1 && !entries.empty())
            lastKey_.assign(entries.end() - header_.entrySize, entries.end() - index_entry::kTailSize);
        return sum;
    }

    void Above(const Entry& at, std::uint16_t named, std::uint16_t records)
    {
        if (named < 1 || named >= seen_.size()) {
            problems_.Add([&] {
                return at.Name() + " names index block " + std::to_string(named) + ", outside the "
                       + Counted(seen_.size() - 1, "block", "blocks") + " of the .PX";
            });
            return;
        }
        if (seen_[named]) {
            problems_.Add([&] {
                return at.Name() + " names index block " + std::to_string(named) + " again: the tree loops";
            });
            return;
        }
        const std::optional<std::int64_t> below = Visit(named, at.level - 1);
        if (below && !SameCount(records, *below))
            problems_.Add([&] {
                return at.Name() + " counts " + Counted(records, "record", "records")
                       + "; the entries below it count " + std::to_string(*below);
            });
    }

    // Compares the entry with the block that the chain holds at the same
    // place. Past a block the entry skips, the comparison goes on from the
    // block it names, and an entry that names no block of the chain stands
    // for the one at its place, so that one lost or damaged entry is one
    // problem.
    void LevelOne(const Entry& at, std::uint16_t named, std::uint16_t records, std::span<const std::uint8_t> key,
                  std::span<const std::uint8_t> before)
    {
        ++levelOne_;
        CheckOrder(at, key, before);
        if (named < 1 || named >= places_.placeOf.size()) {
            problems_.Add([&] {
                return at.Name() + " names block " + std::to_string(named) + ", outside the "
                       + Counted(places_.placeOf.size() - 1, "block", "blocks") + " of the table";
            });
            ++next_;
            return;
        }
        const std::int32_t place = places_.placeOf[named];
        if (place < 0) {
            problems_.Add([&] {
                return at.Name() + " names block " + std::to_string(named)
                       + ", which is no non-empty block of the chain";
            });
            ++next_;
            return;
        }
        const BlockRecords& block = chain_.blocks[static_cast<std::size_t>(place)];
        if (static_cast<std::size_t>(place) == next_) {
            if (!std::ranges::equal(key, FirstKey(next_)))
                problems_.Add([&] {
                    return at.Name() + "'s key differs from the first record of block " + std::to_string(named);
                });
        } else {
            problems_.Add([&] {
                return next_ < chain_.blocks.size()
                           ? at.Name() + " names block " + std::to_string(named) + "; the chain's "
                                 + Ordinal(next_ + 1) + " non-empty block is "
                                 + std::to_string(chain_.blocks[next_].block)
                           : at.Name() + " names block " + std::to_string(named) + "; the chain has only "
                                 + Counted(chain_.blocks.size(), "non-empty block", "non-empty blocks");
            });
        }
        if (static_cast<std::size_t>(place) >= next_)
            next_ = static_cast<std::size_t>(place) + 1;
        if (records != block.count)
            problems_.Add([&] {
                return at.Name() + " counts " + Counted(records, "record", "records") + "; block "
                       + std::to_string(named) + " holds " + std::to_string(block.count);
            });
    }

    // The key of the first record of the chain's block at this place: kept
    // from the walk over the chain, or else read now. Asked for in chain
    // order, once for each place at most.
    std::span<const std::uint8_t> FirstKey(std::size_t place)
    {
        const std::size_t at = place * keyBytes_;
        if (at + keyBytes_ <= chain_.firstKeys.size())
            return std::span(chain_.firstKeys).subspan(at, keyBytes_);
        const BlockRecords& block = chain_.blocks[place];
        firstKey_.resize(keyBytes_);
        table_.Read(block.block, block.offset, firstKey_);
        return firstKey_;
    }

    // Keys of one numeric field must rise from each entry of level 1 to the
    // next, the one before it; an order of text needs the language driver's
    // collation.
    void CheckOrder(const Entry& at, std::span<const std::uint8_t> key, std::span<const std::uint8_t> before)
    {
        if (checkOrder_ && at.number > 1 && !std::ranges::lexicographical_compare(before, key))
            problems_.Add([&] { return at.Name() + "'s key is not above the one before it"; });
    }

    const DataBlocks& index_;
    const IndexHeader& header_;
    const DataBlocks& table_;
    const Chain& chain_;
    const ChainPlaces& places_;
    Problems& problems_;
    const std::size_t keyBytes_;
    std::vector<bool> seen_;  // by index block number
    std::vector<std::uint64_t> entriesAt_;  // by level: entries met so far
    std::vector<std::vector<std::uint8_t>> entriesOf_;  // by level: the entries of the block being walked
    const std::uint64_t mostEntries_;  // on any level: as many as the table has blocks
    bool stopped_ = false;             // at a level that holds more
    std::uint64_t entries_ = 0;
    std::uint64_t levelOne_ = 0;  // entries of level 1 met so far
    std::size_t next_ = 0;         // the place in the chain that the next of them should name
    const bool checkOrder_;
    std::vector<std::uint8_t> lastKey_;   // of the last block of level 1 walked
    std::vector<std::uint8_t> firstKey_;  // read when the walk over the chain did not keep it
};

// Holds the index, when it could be opened, against the table; `verdict`
// says what else was found of it.
IndexFindings Check(const TableFile& table, const TableHeader& header, const Chain& chain, const TableFile* index,
                    Problems& problems, std::optional<OwIndexVerdict> verdict)
{
    if (header.keyFieldCount == 0)
        throw Failure(OW_ERR_INVALID_PARAMETER, "The table has no key fields, so it has no primary index.");
    const DataBlocks tableBlocks(table, header);
    const ChainPlaces places = PlacesOf(chain, tableBlocks.Count());
    if (index) {
        try {
            const IndexHeader indexHeader = ReadIndexHeader(*index);
            if (DescribesTheKey(indexHeader, header, problems)) {
                const DataBlocks indexBlocks(*index, indexHeader.layout);
                TreeWalk(indexBlocks, indexHeader, tableBlocks, header, chain, places, problems).Run();
            }
        } catch (const Unreadable& unreadable) {
            problems.Add(unreadable.why);
            verdict = OW_INDEX_UNREADABLE;
        }
    } else if (!verdict) {
        problems.Add("no .PX file lies beside the table");
        verdict = OW_INDEX_MISSING;
    }
    if (header.recordCount != places.records)
        problems.Add("header counts " + Counted(header.recordCount, "record", "records") + "; the blocks hold "
                     + std::to_string(places.records));
    return std::move(problems).Done(verdict);
}

}  // namespace

IndexFindings CheckPrimaryIndex(const TableFile& table, const TableHeader& header, const Chain& chain,
                                std::intptr_t folder, const char* indexName)
{
    Problems problems;
    std::optional<OwIndexVerdict> verdict;
    std::optional<TableFile> index;
    if (indexName && header.keyFieldCount > 0) {
        try {
            index.emplace(folder, indexName);
        } catch (const Failure& failure) {
            // Listed a moment ago, perhaps, but gone now.
            if (failure.Code() != OW_ERR_NO_SUCH_TABLE) {
                problems.Add("the .PX cannot be opened: " + ProblemWords(failure));
                verdict = OW_INDEX_UNREADABLE;
            }
        }
    }
    return Check(table, header, chain, index ? &*index : nullptr, problems, verdict);
}

IndexFindings CheckOpenIndex(const TableFile& table, const TableHeader& header, const Chain& chain,
                             const TableFile& index)
{
    Problems problems;
    return Check(table, header, chain, &index, problems, std::nullopt);
}

}  // namespace ordwell::engine
