/*
 * Checks which auto-increment values are read from small tables built in memory, and in which
 * words a damaged one is refused. Builder functions lay out blocks and the links between them, and
 * some cases then cut the bytes short or overwrite a few. Each row of the suite pairs such a
 * function with the expected last and highest value, or with a code and a detail text. The
 * parameterized test writes the bytes to a scratch folder and either reads the values by two
 * routes or compares the refusal. Blocks hold telling numbers, so a wrong value hints at which
 * record was read instead.
 */
#include "engine/EngineApi.h"
#include "format/ParadoxLayout.h"
#include "platform/Session.h"
#include "platform/Table.h"
#include "repair/ExamineTable.h"
#include "tests/engine/EngineTesting.h"
#include "tests/support/LastAutoInc.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace ordwell {
namespace {

using paradox::PutU16;
using paradox::PutU32;
using test::Bytes;
using test::TableBuilder;
using Record = TableBuilder::Record;
namespace fixed = paradox::fixed_header;

// Blocks follow the header without a gap: with a header and blocks of 2048 bytes each, block 1
// starts at byte 2048 and block 2 at byte 4096. The damage cases patch and cut at offsets counted
// from here.
constexpr std::uint32_t kBlock1 = TableBuilder::kHeaderSize;
constexpr std::uint32_t kBlock2 = TableBuilder::kHeaderSize + TableBuilder::kBlockSize;
constexpr std::size_t kDescriptors = paradox::FieldDescriptorsAt(TableBuilder::kVersion);
// Of the tables with the two fields that TableBuilder gives by default.
constexpr std::size_t kFirstFieldName = paradox::FieldNamesAt(kDescriptors, 2, TableBuilder::kVersion);

// Either the values read, the last record's and the highest, or the engine's
// refusal.
struct StructureCase {
    const char* name;
    std::function<Bytes()> make;
    // Both values are compared only when the code is OW_OK, and the detail only when it is not.
    std::int32_t value = 0;
    std::int32_t highest = 0;
    std::uint16_t code = OW_OK;
    std::string detail;
};

// GoogleTest finds this by the argument's type and prints the case's name, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const StructureCase& c, std::ostream* out) { *out << c.name; }

StructureCase Reads(const char* name, std::function<Bytes()> make, std::int32_t value, std::int32_t highest)
{
    return {name, std::move(make), value, highest, OW_OK, ""};
}

StructureCase Refused(const char* name, std::function<Bytes()> make, OwResult code, std::string detail)
{
    return {name, std::move(make), 0, 0, code, std::move(detail)};
}

// Works on its own copy. A length beyond the end would append zeros instead of cutting, so callers
// pass one inside the table. A cut at 4096 + 6 + 3 * 14 = 4144, right behind the last record of
// block 2, must still read; one at 4096 + 20 = 4116 must not.
Bytes Truncated(Bytes bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

// Three records in block 1, then three more in block 2.
Bytes TwoBlocks()
{
    TableBuilder table;
    table.AddBlock(2, 0, {{1}, {2}, {3}});
    table.AddBlock(0, 1, {{4}, {5}, {6}});
    return table.Build();
}

// The links lead from block 1 to 3 to 2. The last record is therefore the 6 in block 2, while the
// highest value, 8, stands in the block at the end of the file; reading in file order would give 8
// for both.
Bytes ChainOrderDiffersFromFileOrder()
{
    TableBuilder table;
    table.AddBlock(3, 0, {{1}, {2}});
    table.AddBlock(0, 3, {{5}, {6}});
    table.AddBlock(2, 1, {{7}, {8}});
    return table.Build();
}

// The chain ends at block 2, whose next link is 0. Block 3 is still in the file, and its 100 and
// 101 must show up neither as the last nor as the highest value.
Bytes FreeBlockHoldsStaleHigherValues()
{
    TableBuilder table;
    table.AddBlock(2, 0, {{1}, {2}});
    table.AddBlock(0, 1, {{3}});
    table.AddBlock(0, 2, {{100}, {101}}, true);
    return table.Build();
}

// The chain's final block is empty, so the last record has to be found one block earlier, in block
// 3. Block 2 shows that an empty block in the middle does not end the walk.
Bytes EmptyBlocksInsideTheChain()
{
    TableBuilder table;
    table.AddBlock(2, 0, {{1}, {2}});
    table.AddBlock(3, 1, {});
    table.AddBlock(4, 2, {{3}});
    table.AddBlock(0, 3, {});
    return table.Build();
}

// The block really gets two records: one that holds 1 in its first field, then the given one as
// the last. That is why a blank or a -7 in the auto-increment field is the last value while the
// highest stays 1.
Bytes OneRecord(Record record, std::vector<TableBuilder::Field> fields = {{TableBuilder::kAutoInc, 4}, {TableBuilder::kAlpha, 10}})
{
    TableBuilder table(std::move(fields));
    table.AddBlock(0, 0, {{1}, std::move(record)});
    return table.Build();
}

// Keyed tables here hold their records out of key order, which a real one
// never does, so that the values show which records were read.
Bytes OneBlock(std::uint16_t keyFields, std::vector<TableBuilder::Field> fields, std::vector<Record> records)
{
    TableBuilder table(std::move(fields));
    // With 0 the table has no key. With 1 the first field is the key, and which field that is
    // decides whether the last record may stand for the highest value.
    table.SetKeyFields(keyFields);
    table.AddBlock(0, 0, records);
    return table.Build();
}

// Has one block without records, where a table built with no AddBlock call has no block at all.
// Both must read as 0.
Bytes EmptiedTable()
{
    TableBuilder table;
    table.AddBlock(0, 0, {});
    return table.Build();
}

// Entry i is the next link of block i + 1, and 0 ends the chain; block n holds the value n. So {2,
// 3, 1} links 1 to 2 to 3 and back to 1. The links are not checked here, which lets cases name
// blocks that do not exist. The back links are all 0.
Bytes Chain(std::vector<std::uint16_t> nextLinks, std::uint16_t first = 1)
{
    TableBuilder table;
    std::int32_t value = 0;
    for (std::uint16_t next : nextLinks)
        table.AddBlock(next, 0, {{++value}});
    table.SetFirstBlock(first);
    return table.Build();
}

// Blocks of 2 KiB, 100 of them by default, more than the engine reads at
// once, each holding its own number; the chain visits these in this order
// and leaves the rest out.
Bytes LongChain(const std::vector<std::uint16_t>& order, std::size_t blocks = 100)
{
    // Block numbers count from 1 and the entries from 0. The order {1, 70, 2} sets entry 0 to 70,
    // entry 69 to 2 and entry 1 to 0, which ends the chain. The order must not be empty, must name
    // each block once, and must stay within the number of blocks.
    std::vector<std::uint16_t> next(blocks);
    for (std::size_t i = 0; i < order.size(); ++i)
        next[order[i] - 1u] = i + 1 < order.size() ? order[i + 1] : 0;
    return Chain(next, order.front());
}

// More blocks than a table the engine reads whole at its first read has: a
// chain that jumps about it is read in one pass over the file.
constexpr std::size_t kLargeTableBlocks = 200;
// Ends at block 34 and passes block 200, so LongChain gives 34 as the last value and 200 as the
// highest. LargeKeyedOnAnotherField sets no first block and relies on the list starting with block
// 1.
const std::vector<std::uint16_t> kJumpingAbout {1, 150, 2, 33, 200, 34};

// Keyed on a number field before the auto-increment field; block b holds
// the key b and the value 1000 - b.
Bytes LargeKeyedOnAnotherField()
{
    // The values fall as the keys rise, so the last record cannot stand for the highest: block 34
    // at the end of the chain holds 966, and block 1 at its start holds 999.
    TableBuilder table({{TableBuilder::kLong, 4}, {TableBuilder::kAutoInc, 4}});
    table.SetKeyFields(1);
    std::vector<std::uint16_t> next(kLargeTableBlocks);
    // Stops one entry short, so that the last block in the list keeps its next link of 0.
    for (std::size_t i = 0; i + 1 < kJumpingAbout.size(); ++i)
        next[kJumpingAbout[i] - 1u] = kJumpingAbout[i + 1];
    for (std::uint16_t block = 1; block <= kLargeTableBlocks; ++block)
        table.AddBlock(next[block - 1u], 0, {{block, 1000 - block}});
    return table.Build();
}

// Both ends are included and the direction follows from them: Blocks(100, 1) counts down from 100
// to 1. The loop stops before the end block, which is added after it, so equal ends give a single
// block.
std::vector<std::uint16_t> Blocks(std::uint16_t from, std::uint16_t to)
{
    std::vector<std::uint16_t> blocks;
    for (int block = from; block != to; block += from < to ? 1 : -1)
        blocks.push_back(static_cast<std::uint16_t>(block));
    blocks.push_back(to);
    return blocks;
}

// Starts from a table that reads without complaint, so a refusal comes from the patched bytes
// alone.
Bytes Patched(std::function<void(Bytes&)> patch)
{
    Bytes bytes = TwoBlocks();
    patch(bytes);
    return bytes;
}

class TableStructure : public testing::TestWithParam<StructureCase> {};

TEST_P(TableStructure, LastAndHighestAutoIncOrARefusalThatSaysWhy)
{
    const StructureCase& c = GetParam();
    test::ScratchDir dir;
    const std::string path = dir.File("table.db");
    test::WriteAll(path, c.make());
    // A session of its own, given the folder of the built engine, keeps the test independent of
    // the default session's settings.
    Session session({test::BuiltEngineFolder()});
    TTable table(session);

    if (c.code == OW_OK) {
        EXPECT_EQ(test::LastAutoInc(table, path), c.value);
        // Comparing with the highest value makes the examination report both values, so the last
        // one is checked again by a second route.
        const TableExamination examined = ExamineTable(table, path, {CounterSource::Engine, Comparison::Highest});
        ASSERT_TRUE(examined.autoInc.has_value());
        EXPECT_EQ(examined.autoInc->last, c.value);
        EXPECT_EQ(examined.autoInc->highest, c.highest);
        return;
    }
    // The whole refusal is compared, with code, path and detail, so a table refused for another
    // reason than the intended one fails the case.
    EXPECT_EQ(test::RefusalOf([&] { test::LastAutoInc(table, path); }), test::TableRefusal(c.code, path, c.detail));
}

// The limits in the texts follow from the default table. Its records take 4 + 10 = 14 bytes, and a
// block of 2048 bytes with a 6-byte header leaves 2042 for them, so the last record can start at
// byte 2042 - 14 = 2028 at most. Case names become test names: they must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, TableStructure,
    testing::Values(
        Reads("ChainOrderDiffersFromFileOrder", ChainOrderDiffersFromFileOrder, 6, 8),
        Reads("FreeBlockHoldsStaleHigherValues", FreeBlockHoldsStaleHigherValues, 3, 3),
        Reads("EmptyBlocksInsideTheChain", EmptyBlocksInsideTheChain, 3, 3),
        Reads("BlankValue", [] { return OneRecord({std::nullopt}); }, 0, 1),
        Reads("NegativeValue", [] { return OneRecord({-7}); }, -7, 1),
        Reads("TwoAutoIncFieldsFirstCounts",
              [] { return OneRecord({7, 99}, {{TableBuilder::kAutoInc, 4}, {TableBuilder::kAutoInc, 4}}); }, 7, 7),
        Reads("AutoIncAfterALongIntegerField",
              [] { return OneRecord({500, 8}, {{TableBuilder::kLong, 4}, {TableBuilder::kAutoInc, 4}}); }, 8, 8),
        Reads("NoDataBlocks", [] { return TableBuilder().Build(); }, 0, 0),
        Reads("EmptiedTableStillNamingBlock1", EmptiedTable, 0, 0),
        Reads("LongChainInFileOrder", [] { return LongChain(Blocks(1, 100)); }, 100, 100),
        Reads("LongChainBackwards", [] { return LongChain(Blocks(100, 1)); }, 1, 100),
        Reads("LongChainJumpingBackAndForth", [] { return LongChain({1, 70, 2, 33, 32, 31, 100, 34}); }, 34, 100),
        Reads("LastBlockPhysicallyShort",
              [] { return Truncated(TwoBlocks(), kBlock2 + paradox::block_header::kSize + 3 * 14); }, 6, 6),
        Reads("BlankCountsAsZeroAboveNegatives",
              [] { return OneBlock(0, {{TableBuilder::kAutoInc, 4}}, {{std::nullopt}, {-5}}); }, -5, 0),
        Reads("KeyedOnTheFieldTakesTheLastRecordAsTheHighest",
              [] { return OneBlock(1, {{TableBuilder::kAutoInc, 4}}, {{1}, {9}, {3}}); }, 3, 3),
        Reads("KeyedOnAnotherFieldReadsEveryRecord",
              [] { return OneBlock(1, {{TableBuilder::kLong, 4}, {TableBuilder::kAutoInc, 4}}, {{1, 9}, {2, 3}}); }, 3, 9),
        Reads("LargeChainJumpingAbout", [] { return LongChain(kJumpingAbout, kLargeTableBlocks); }, 34, 200),
        Reads("LargeChainKeyedOnAnotherField", LargeKeyedOnAnotherField, 966, 999),
        Refused("LargeChainLoops",
                [] {
                    // Links 1 to 150 to 2 and back to 150. The loop does not pass through the
                    // first block, so a check that merely watches for a return to the start would
                    // miss it.
                    std::vector<std::uint16_t> next(kLargeTableBlocks);
                    next[0] = 150;
                    next[149] = 2;
                    next[1] = 150;
                    return Chain(next);
                },
                OW_ERR_CORRUPT_FILE, "Block 2 links to block 150, which comes earlier in the chain: the chain loops."),
        Refused("BlockNumberOutOfRange", [] { return Chain({9, 0}); }, OW_ERR_CORRUPT_FILE,
                "Block 1 links to block 9, which lies beyond the 2 blocks in the file."),
        Refused("FirstBlockOutOfRange", [] { return Chain({2, 0}, 3); }, OW_ERR_CORRUPT_FILE,
                "The first block 3 lies beyond the 2 blocks in the file."),
        Refused("CycleInTheChain", [] { return Chain({2, 3, 1}); }, OW_ERR_CORRUPT_FILE,
                "Block 3 links to block 1, which comes earlier in the chain: the chain loops."),
        Refused("BlockLinksToItself", [] { return Chain({1}); }, OW_ERR_CORRUPT_FILE,
                "Block 1 links to block 1, which comes earlier in the chain: the chain loops."),
        Refused("RecordSizeZero", [] { return Patched([](Bytes& b) { PutU16(b, fixed::kRecordSize, 0); }); },
                OW_ERR_CORRUPT_HEADER, "Record size 0 is outside 1 to 2042."),
        Refused("TruncatedInsideTheRecords", [] { return Truncated(TwoBlocks(), kBlock2 + 20); }, OW_ERR_CORRUPT_FILE,
                "Block 2 needs the file up to byte 4144, but the file ends at byte 4116."),
        Refused("TruncatedInsideTheHeader", [] { return Truncated(TwoBlocks(), 1000); }, OW_ERR_CORRUPT_HEADER,
                "Header size 2048 is beyond the end of the file at 1000 bytes."),
        Refused("TooShortForAnyHeader", [] { return Truncated(TwoBlocks(), 50); }, OW_ERR_CORRUPT_HEADER,
                "The file has 50 bytes; a table header has at least 88."),
        Refused("LastRecordOffNotAMultipleOfTheRecordSize",
                [] { return Patched([](Bytes& b) { PutU16(b, kBlock1 + paradox::block_header::kLastRecord, 15); }); },
                OW_ERR_CORRUPT_FILE,
                "Block 1 puts its last record at byte 15, which is not a multiple of 14 from 0 to 2028."),
        Refused("LastRecordBeyondTheBlock",
                [] { return Patched([](Bytes& b) { PutU16(b, kBlock1 + paradox::block_header::kLastRecord, 2030); }); },
                OW_ERR_CORRUPT_FILE,
                "Block 1 puts its last record at byte 2030, which is not a multiple of 14 from 0 to 2028."),
        Refused("UnknownFieldType",
                [] { return Patched([](Bytes& b) { b[kDescriptors + paradox::kFieldDescriptorSize] = 0x07; }); },
                OW_ERR_CORRUPT_HEADER, "Field 2 has the unknown type code 0x07."),
        Refused("AutoIncOfTheWrongSize", [] { return Patched([](Bytes& b) { b[kDescriptors + 1] = 2; }); },
                OW_ERR_CORRUPT_HEADER, "Field 1 of type 0x16 has size 2, outside 4 to 4."),
        Refused("FieldSizesMissTheRecordSize",
                [] { return Patched([](Bytes& b) { PutU16(b, fixed::kRecordSize, 20); }); }, OW_ERR_CORRUPT_HEADER,
                "The field sizes add up to 14, not to the record size 20."),
        Refused("FieldNamesRunPastTheHeader",
                [] {
                    // Overwrites everything from the first name to the end of the header, so that
                    // no byte is left that could end the name.
                    return Patched([](Bytes& b) {
                        std::fill(b.begin() + kFirstFieldName, b.begin() + TableBuilder::kHeaderSize, 'x');
                    });
                },
                OW_ERR_CORRUPT_HEADER, "The name of field 1 runs past the end of the header at byte 2048."),
        Refused("BlockSizeCodeZero", [] { return Patched([](Bytes& b) { b[fixed::kBlockSizeCode] = 0; }); },
                OW_ERR_CORRUPT_HEADER, "Block size code 0 is outside 1 to 32."),
        Refused("KeyedWithoutKeyFields", [] { return Patched([](Bytes& b) { b[fixed::kFileType] = 0; }); },
                OW_ERR_CORRUPT_HEADER, "A keyed table has no key fields."),
        Refused("IndexFile", [] { return Patched([](Bytes& b) { b[fixed::kFileType] = 1; }); },
                OW_ERR_UNKNOWN_TABLE_TYPE, "File type 1 is an index, not a table."),
        Refused("UnknownVersion", [] { return Patched([](Bytes& b) { b[fixed::kVersion] = 2; }); },
                OW_ERR_UNKNOWN_TABLE_TYPE, "Version byte 2 is outside 3 to 12."),
        Refused("KeyAtTheOldPlaceInANewVersion",
                [] { return Patched([](Bytes& b) { PutU32(b, fixed::kOldPasswordKey, 0x12345678); }); },
                OW_ERR_CORRUPT_HEADER, "Bytes 37 to 40 hold 0x12345678 where this version keeps 0xFF00FF00.")),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
