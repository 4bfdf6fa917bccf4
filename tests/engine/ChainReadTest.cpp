// Every way of reading a chain, in chain order, in one pass over the file,
// and in chain order until the chain jumps too often, must agree on every
// table: the same blocks, the same first keys, the same value, the same
// refusal with the same words.

#include "engine/ChainWalk.h"
#include "engine/Failure.h"
#include "engine/KeyOrder.h"
#include "engine/TableFile.h"
#include "engine/TableHeader.h"
#include "os/Folder.h"
#include "tests/engine/CorpusTables.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ordwell::test {
namespace {

using engine::ChainRead;

constexpr ChainRead kOtherWays[] = {ChainRead::FileOrder, ChainRead::CheaperWay};

const char* WayName(ChainRead read)
{
    return read == ChainRead::FileOrder ? "in file order" : "the cheaper way";
}

// What a walk gave: the chain's blocks, their first keys and the value, or
// the refusal.
struct Outcome {
    std::vector<std::uint32_t> blocks;  // number, offset, count of each
    Bytes firstKeys;
    std::optional<std::int32_t> highest;
    std::optional<OwResult> refusal;
    std::vector<std::string> details;

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out)
{
    *out << o.blocks.size() / 3 << " blocks, " << o.firstKeys.size() << " key bytes, highest "
         << (o.highest ? std::to_string(*o.highest) : "none");
    if (o.refusal)
        *out << ", refused " << *o.refusal << ": " << (o.details.empty() ? "" : o.details.front());
}

// A walk over the table's chain, which fills in what it gave; the refusal
// when the engine throws.
Outcome Walked(const std::string& path,
               const std::function<void(const engine::DataBlocks&, const engine::TableHeader&, engine::Chain&,
                                        Outcome&)>& walk)
{
    Outcome outcome;
    try {
        const engine::TableFile file(os::kCurrentFolder, path);
        engine::TableHeader header;
        engine::ReadTableHeader(file, header);
        engine::Chain chain;
        walk(engine::DataBlocks(file, header), header, chain, outcome);
    } catch (const engine::Failure& failure) {
        outcome.refusal = failure.Code();
        outcome.details = failure.Details();
    }
    return outcome;
}

void TakeBlocks(const engine::Chain& chain, Outcome& outcome)
{
    for (const engine::BlockRecords& place : chain.blocks)
        outcome.blocks.insert(outcome.blocks.end(), {place.block, place.offset, place.count});
}

// The walk that takes the first keys of a keyed table along, and the highest
// value of the field when one is given.
Outcome Walk(const std::string& path, std::optional<std::size_t> field, ChainRead read)
{
    return Walked(path, [&](const engine::DataBlocks& blocks, const engine::TableHeader& header, engine::Chain& chain,
                            Outcome& outcome) {
        std::vector<std::uint8_t> records;
        const engine::TakeAlong take {engine::KeyBytes(header), field ? &header.fields.at(*field) : nullptr, {}};
        outcome.highest = engine::WalkChain(blocks, header, take, read, chain, records);
        TakeBlocks(chain, outcome);
        outcome.firstKeys = chain.firstKeys;
    });
}

// The walk of a keyed table's every key, as a new index is built from: the
// chain as far as it went, every block's first key, and where the keys first
// fail to rise, or the refusal.
Outcome WalkKeys(const std::string& path, ChainRead read)
{
    return Walked(path, [&](const engine::DataBlocks& blocks, const engine::TableHeader& header, engine::Chain& chain,
                            Outcome& outcome) {
        std::vector<std::uint8_t> records;
        const engine::ChainKeys keys = engine::WalkChainKeys(blocks, header, read, chain, records);
        outcome.firstKeys = keys.firstKeys;
        if (keys.disorder)
            outcome.details.push_back(*keys.disorder);
        else
            TakeBlocks(chain, outcome);
    });
}

bool IsInteger(paradox::FieldCode code)
{
    return code == paradox::FieldCode::Short || code == paradox::FieldCode::Long
        || code == paradox::FieldCode::AutoInc;
}

class ChainReadCorpus : public testing::TestWithParam<CorpusTable> {};

TEST_P(ChainReadCorpus, EveryWayAgreesOnEveryIntegerField)
{
    const CorpusTable& table = GetParam();
    const std::string path = PathText(CorpusDir() / PathOf(table.path));
    std::vector<paradox::FieldCode> codes;
    try {
        const engine::TableFile file(os::kCurrentFolder, path);
        engine::TableHeader header;
        engine::ReadTableHeader(file, header);
        for (const engine::FieldLayout& layout : header.fields)
            codes.push_back(layout.code);
    } catch (const engine::Failure&) {
        GTEST_SKIP() << "the engine does not open it as a table";
    }
    // The walk for the last record and the index check takes no value along.
    std::vector<std::optional<std::size_t>> fields {std::nullopt};
    for (std::size_t field = 0; field < codes.size(); ++field)
        if (IsInteger(codes[field]))
            fields.push_back(field);
    for (const std::optional<std::size_t> field : fields) {
        const Outcome inChainOrder = Walk(path, field, ChainRead::ChainOrder);
        for (const ChainRead read : kOtherWays)
            EXPECT_EQ(Walk(path, field, read), inChainOrder) << WayName(read) << ", field " << field.value_or(0);
        if (field && static_cast<int>(*field) + 1 == table.autoIncField && table.highestAutoInc != "-") {
            EXPECT_EQ(inChainOrder.highest.value_or(0), ManifestValue(table.highestAutoInc));
        }
    }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ChainReadCorpus);
INSTANTIATE_TEST_SUITE_P(Corpus, ChainReadCorpus, testing::ValuesIn(ManifestTables()),
                         [](const auto& info) { return TestName(info.param.path); });

// A table of `count` blocks, one record each, keyed on its first field,
// whose chain runs from block 1 in file order for `inOrder` blocks, then
// through the others in a shuffled order; the k-th block of the chain holds
// the value k, except the ones set below.
struct Scattered {
    const char* name;
    std::uint16_t count;
    // Changes the table's blocks, by their number in the chain (0-based).
    void (*damage)(std::vector<std::uint16_t>& next, std::vector<std::optional<std::int32_t>>& value,
                   std::vector<bool>& free, const std::vector<std::uint16_t>& chain);
    std::size_t cutAtEnd;  // bytes taken off the file's end
    std::optional<std::int32_t> highest;  // none: refused
    std::uint16_t inOrder = 1;
    // Where the keys first fail to rise, by its block's place in the chain
    // and whether it repeats the key before it; none: they rise throughout.
    std::optional<std::pair<std::size_t, bool>> keysFall = std::nullopt;
};

void PrintTo(const Scattered& s, std::ostream* out) { *out << s.name; }

// The blocks in the order the chain visits them before any damage.
std::vector<std::uint16_t> ChainOf(const Scattered& s)
{
    std::vector<std::uint16_t> chain(s.count);
    std::iota(chain.begin(), chain.end(), std::uint16_t {1});
    std::shuffle(chain.begin() + s.inOrder, chain.end(), std::mt19937(20261215));
    return chain;
}

Bytes ScatteredTable(const Scattered& s)
{
    const std::vector<std::uint16_t> chain = ChainOf(s);
    std::vector<std::uint16_t> next(s.count + 1u);
    std::vector<std::optional<std::int32_t>> value(s.count + 1u);
    std::vector<bool> free(s.count + 1u);
    for (std::size_t k = 0; k < chain.size(); ++k) {
        next[chain[k]] = k + 1 < chain.size() ? chain[k + 1] : 0;
        value[chain[k]] = static_cast<std::int32_t>(k + 1);
    }
    if (s.damage)
        s.damage(next, value, free, chain);
    TableBuilder builder;
    builder.SetKeyFields(1);
    for (std::uint16_t block = 1; block <= s.count; ++block)
        builder.AddBlock(next[block], 0, {{value[block], std::nullopt}}, free[block]);
    Bytes bytes = builder.Build();
    bytes.resize(bytes.size() - s.cutAtEnd);
    return bytes;
}

class ChainReadScattered : public testing::TestWithParam<Scattered> {};

TEST_P(ChainReadScattered, EveryWayAgrees)
{
    const Scattered& s = GetParam();
    ScratchDir dir;
    const std::string path = PathText(dir.Path() / "SCATTER.DB");
    WriteAll(path, ScatteredTable(s));
    for (const std::optional<std::size_t> field : {std::optional<std::size_t>(), std::optional<std::size_t>(0)}) {
        const Outcome inChainOrder = Walk(path, field, ChainRead::ChainOrder);
        for (const ChainRead read : kOtherWays)
            EXPECT_EQ(Walk(path, field, read), inChainOrder) << WayName(read) << (field ? ", with the value" : "");
        EXPECT_EQ(inChainOrder.refusal.has_value(), !s.highest.has_value());
        if (field) {
            EXPECT_EQ(inChainOrder.highest, s.highest);
        }
    }
    const Outcome keysInChainOrder = WalkKeys(path, ChainRead::ChainOrder);
    for (const ChainRead read : kOtherWays)
        EXPECT_EQ(WalkKeys(path, read), keysInChainOrder) << WayName(read) << ", every key";
    if (s.keysFall) {
        const std::string where = "Record 1 of block " + std::to_string(ChainOf(s)[s.keysFall->first]);
        EXPECT_EQ(keysInChainOrder.details,
                  std::vector<std::string> {s.keysFall->second
                                                ? where + " has the key of the record before it: two records share "
                                                          "a key, which a new index would hide."
                                                : where + " has a key below the one before it: the records are out "
                                                          "of key order, which a new index would hide."});
    }
}

// Each block's first key, the value it holds, in chain order, whichever way
// the chain is read.
TEST(ChainReadScatteredKeys, AreTheFirstRecordsOfTheChainsBlocks)
{
    constexpr std::uint16_t kCount = 700;
    ScratchDir dir;
    const std::string path = PathText(dir.Path() / "SCATTER.DB");
    WriteAll(path, ScatteredTable({"Intact", kCount, nullptr, 0, kCount}));
    Bytes expected(4 * kCount);
    for (std::int32_t k = 0; k < kCount; ++k)
        PutStoredInteger(expected, 4 * static_cast<std::size_t>(k), k + 1, 4);
    for (const ChainRead read : {ChainRead::ChainOrder, ChainRead::FileOrder, ChainRead::CheaperWay}) {
        EXPECT_EQ(Walk(path, std::nullopt, read).firstKeys, expected) << static_cast<int>(read);
        const Outcome keys = WalkKeys(path, read);
        EXPECT_EQ(keys.firstKeys, expected) << static_cast<int>(read) << ", every key";
        EXPECT_EQ(keys.blocks.size(), 3u * kCount) << static_cast<int>(read) << ", every key";
        EXPECT_EQ(keys.details, std::vector<std::string> {}) << static_cast<int>(read) << ", every key";
    }
}

using Next = std::vector<std::uint16_t>;
using Values = std::vector<std::optional<std::int32_t>>;
using Free = std::vector<bool>;

// More blocks than one read of the pass takes, so that it reads several.
constexpr std::uint16_t kBlocks = 700;

const Scattered kScattered[] = {
    {"Intact", kBlocks, nullptr, 0, kBlocks},
    {"HighestMidChain", kBlocks, [](Next&, Values& v, Free&, const Next& c) { v[c[300]] = 90000; }, 0, 90000, 1,
     std::pair {301, false}},
    {"NegativeAndBlank", kBlocks,
     [](Next&, Values& v, Free&, const Next& c) {
         for (std::uint16_t block : c)
             v[block] = -5;
         v[c[10]] = std::nullopt;
     },
     0, 0, 1, std::pair {1, true}},
    {"EmptyBlocksInTheChain", kBlocks,
     [](Next&, Values&, Free& f, const Next& c) {
         f[c[kBlocks - 1]] = true;
         f[c[5]] = true;
     },
     0, kBlocks - 1},
    {"LoopsBack", kBlocks, [](Next& n, Values&, Free&, const Next& c) { n[c[600]] = c[200]; }, 0, std::nullopt},
    {"LinksPastTheFile", kBlocks, [](Next& n, Values&, Free&, const Next& c) { n[c[400]] = kBlocks + 1; }, 0,
     std::nullopt},
    {"LastRecordsCutShort", kBlocks, nullptr, 2040, std::nullopt},
    {"LastHeaderCutShort", kBlocks, nullptr, 2045, std::nullopt},
    {"UnchainedBlockCutShort", kBlocks,
     [](Next& n, Values& v, Free&, const Next& c) {
         // The chain goes round the file's last block, whose records the
         // file no longer holds.
         n[c[std::find(c.begin(), c.end(), kBlocks) - c.begin() - 1]] = n[kBlocks];
         v[c[300]] = 90000;
     },
     2040, 90000},
    {"OneBlock", 1, nullptr, 0, 1},
    {"KeyFallsMidChain", kBlocks, [](Next&, Values& v, Free&, const Next& c) { v[c[300]] = 5; }, 0, kBlocks, 1,
     std::pair {300, false}},
    {"KeyRepeatsMidChain", kBlocks, [](Next&, Values& v, Free&, const Next& c) { v[c[300]] = 300; }, 0, kBlocks, 1,
     std::pair {300, true}},
    // The key that falls comes before the loop: building an index stops
    // there, as it would in chain order.
    {"KeyFallsThenLoopsBack", kBlocks,
     [](Next& n, Values& v, Free&, const Next& c) {
         v[c[300]] = 5;
         n[c[600]] = c[200];
     },
     0, std::nullopt, 1, std::pair {300, false}},
    // The cheaper way has walked 300 blocks in chain order when the chain
    // first jumps.
    {"InFileOrderThenScattered", kBlocks, nullptr, 0, kBlocks, 300},
    {"InFileOrderThenLoopsBack", kBlocks, [](Next& n, Values&, Free&, const Next& c) { n[c[600]] = c[200]; }, 0,
     std::nullopt, 300},
};

INSTANTIATE_TEST_SUITE_P(Tables, ChainReadScattered, testing::ValuesIn(kScattered),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell::test
