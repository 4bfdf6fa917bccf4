#include "platform/FileStream.h"
#include "platform/Session.h"
#include "platform/Table.h"
#include "tests/engine/CorpusTables.h"
#include "tests/engine/EngineTesting.h"
#include "tests/support/IndexFile.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>

// Every healthy table of the corpus with the engine's own index beside it:
// the index made anew, from the table and its old index and from the table
// alone, is the engine's tree, and from the table and its old index the
// engine's bytes wherever the engine left nothing stale. The engine's files
// are read by the tests' own reader.
namespace ordwell {
namespace {

using test::Bytes;
using test::IndexFile;

// How the engine numbered the index's blocks: from the root down, as it
// writes an index whole, or as the tree grew by appending blocks.
enum class Placement { Packed, Appended };

struct EnginePair {
    const char* folder;
    const char* table;
    const char* index;
    // What the engine's file holds, as read by hand.
    unsigned levels;
    unsigned blocksInUse;
    unsigned entries;
    Placement placement = Placement::Packed;
    unsigned freeBlocks = 0;  // stale blocks on the free list
    std::optional<TIndexRefusal> refused = std::nullopt;
};

void PrintTo(const EnginePair& p, std::ostream* out) { *out << p.folder << '/' << p.table; }

class EngineIndexes : public testing::TestWithParam<EnginePair> {
protected:
    Session session_ {{test::BuiltEngineFolder()}};
};

// Offsets of the header fields that free blocks and the placement of the
// root decide, as the format's description gives them.
constexpr std::size_t kBlocksInFile = 0x0C;
constexpr std::size_t kBlocksInFileAgain = 0x3A;
constexpr std::size_t kFirstFree = 0x4D;
constexpr std::size_t kRoot = 0x1E;

// The bytes of a block that hold something: its header and its entries.
std::size_t UsedBytes(const Bytes& bytes, const IndexFile& index, std::uint16_t block)
{
    const auto fill = static_cast<std::int16_t>(bytes[BlockStart(index, block) + 4]
                                                | bytes[BlockStart(index, block) + 5] << 8);
    return 6 + (fill < 0 ? 0 : fill + index.entrySize);
}

// Ours holds the engine's bytes wherever the engine's are not stale, and
// zeros where they may be; free blocks and where the engine put the root
// aside.
void ExpectEnginesBytes(const Bytes& engine, const IndexFile& theirs, const Bytes& ours, const IndexFile& mine,
                        const EnginePair& pair)
{
    ASSERT_EQ(mine.headerSize, theirs.headerSize);
    for (std::size_t at = 0; at < theirs.headerSize; ++at) {
        const bool freeBlockField = (at >= kBlocksInFile && at < kBlocksInFile + 2)
                                    || (at >= kBlocksInFileAgain && at < kBlocksInFileAgain + 2)
                                    || (at >= kFirstFree && at < kFirstFree + 2);
        const bool rootField = at >= kRoot && at < kRoot + 2;
        if ((pair.freeBlocks > 0 && freeBlockField) || (pair.placement == Placement::Appended && rootField))
            continue;
        ASSERT_EQ(ours[at], engine[at]) << "header byte " << at;
    }
    EXPECT_EQ(mine.blocksInFile, mine.blocksInUse);
    EXPECT_EQ(mine.firstFree, 0);
    EXPECT_EQ(theirs.blocksInFile, theirs.blocksInUse + pair.freeBlocks);
    EXPECT_EQ(ours.size(), std::size_t {mine.headerSize} + std::size_t {mine.blockSize} * mine.blocksInUse);

    // Blocks by their place in the tree; a file without levels has at most
    // one, empty.
    std::vector<std::vector<std::uint16_t>> theirBlocks = theirs.blockNumbers;
    std::vector<std::vector<std::uint16_t>> myBlocks = mine.blockNumbers;
    if (theirs.levels == 0 && theirs.blocksInUse == 1)
        theirBlocks = myBlocks = {{1}};
    ASSERT_EQ(myBlocks.size(), theirBlocks.size());
    const std::size_t keySize = mine.entrySize - 6u;
    for (std::size_t depth = 0; depth < myBlocks.size(); ++depth) {
        ASSERT_EQ(myBlocks[depth].size(), theirBlocks[depth].size());
        for (std::size_t i = 0; i < myBlocks[depth].size(); ++i) {
            const std::uint16_t block = myBlocks[depth][i];
            const std::size_t mineAt = BlockStart(mine, block);
            const std::size_t theirsAt = BlockStart(theirs, theirBlocks[depth][i]);
            const std::size_t used = UsedBytes(ours, mine, block);
            for (std::size_t b = 0; b < used; ++b) {
                // Where the engine numbered its blocks otherwise, the links
                // and the index blocks that entries name differ; the tree
                // says where they lead.
                const std::size_t inEntry = (b - 6) % mine.entrySize;
                const bool upper = depth + 1 < myBlocks.size();
                const bool numbered = b < 4 || (b >= 6 && upper && inEntry >= keySize && inEntry < keySize + 2);
                if (pair.placement == Placement::Appended && numbered)
                    continue;
                ASSERT_EQ(ours[mineAt + b], engine[theirsAt + b]) << "block " << block << " byte " << b;
            }
            for (std::size_t b = used; b < mine.blockSize; ++b)
                ASSERT_EQ(ours[mineAt + b], 0) << "block " << block << " unused byte " << b;
        }
    }
}

TEST_P(EngineIndexes, MadeAnewAreTheEnginesOwn)
{
    const EnginePair& pair = GetParam();
    const auto folder = test::CorpusDir() / pair.folder;
    const Bytes engine = test::ReadAll(test::PathText(folder / pair.index));
    TTable table(session_);
    table.SetTableName(test::PathText(folder / pair.table));
    table.SetActive(true);
    const TFileStream old(test::PathText(folder / pair.index), fmOpenRead | fmShareDenyNone);

    const TIndexBuild fromBoth = table.BuildPrimaryIndex(&old);
    const TIndexBuild fromTable = table.BuildPrimaryIndex(nullptr);

    if (pair.refused) {
        EXPECT_EQ(fromBoth.refusal, *pair.refused);
        EXPECT_EQ(fromTable.refusal, *pair.refused);
        EXPECT_TRUE(fromBoth.bytes.empty());
        return;
    }
    ASSERT_EQ(fromBoth.refusal, std::nullopt) << fromBoth.why;
    ASSERT_EQ(fromTable.refusal, std::nullopt) << fromTable.why;
    const IndexFile theirs = test::ReadIndexFile(engine);
    ASSERT_EQ(theirs.levels, pair.levels);
    ASSERT_EQ(theirs.blocksInUse, pair.blocksInUse);
    ASSERT_EQ(theirs.entries, pair.entries);
    for (const Bytes& bytes : {fromBoth.bytes, fromTable.bytes}) {
        const IndexFile mine = test::ReadIndexFile(bytes);
        EXPECT_EQ(mine.levels, theirs.levels);
        EXPECT_EQ(mine.entries, theirs.entries);
        EXPECT_EQ(mine.blocksInUse, theirs.blocksInUse);
        EXPECT_EQ(mine.tree, theirs.tree);
    }
    ExpectEnginesBytes(engine, theirs, fromBoth.bytes, test::ReadIndexFile(fromBoth.bytes), pair);
}

const EnginePair kEnginePairs[] = {
    {"locadora-cd", "CD.db", "Cd.px", 1, 1, 1},
    {"locadora-cd", "Clientes.db", "Clientes.PX", 1, 1, 1},
    {"locadora-cd", "Movimentos.db", "Movimentos.PX", 1, 1, 1},
    {"paradox-reader-net", "zakazky.db", "zakazky.PX", 2, 3, 287},
    {"paradoxdriver/areas", "ZIPCODES.DB", "ZIPCODES.PX", 2, 5, 690, Placement::Appended},
    // A text key under the DBWINUS0 sort order, whose collation is not known.
    {"paradoxdriver/db", "AREACODES.DB", "AREACODES.PX", 1, 1, 4, Placement::Packed, 0,
     TIndexRefusal::OrderUncheckable},
    {"paradoxdriver/db", "CUSTOMER.DB", "CUSTOMER.PX", 1, 1, 4},
    {"paradoxdriver/fields", "long.db", "long.px", 1, 1, 1},
    {"paradoxdriver/fields", "memo.db", "memo.px", 1, 1, 1},
    {"paradoxdriver/joins", "fk1.db", "fk1.px", 0, 0, 0},
    {"paradoxdriver/joins", "fk2.db", "fk2.px", 0, 0, 0},
    {"paradoxdriver/joins", "fk3.db", "fk3.px", 0, 0, 0},
    {"paradoxdriver/joins", "multiple.db", "multiple.PX", 0, 0, 0},
    {"paradoxdriver/joins", "primary.db", "primary.px", 0, 0, 0},
    {"paradoxdriver/joins", "to_multiple.db", "to_multiple.px", 0, 0, 0},
    {"paradoxdriver/mtdemo", "CUSTOMER.DB", "CUSTOMER.PX", 1, 1, 6},
    {"paradoxdriver/mtdemo", "FILMS.DB", "FILMS.PX", 1, 1, 4},
    {"paradoxdriver/mtdemo", "RENTAL.DB", "RENTAL.PX", 1, 1, 17},
    // Tables whose chain lost its last record: one empty index block.
    {"servicoscontabeis", "Backup.Db", "Backup.PX", 0, 1, 0},
    {"servicoscontabeis/Dados", "Clientes.DB", "Clientes.PX", 0, 1, 0},
    {"servicoscontabeis/Dados", "Relatorio.DB", "Relatorio.PX", 0, 1, 0},
    {"sislfv", "Clientes.DB", "Clientes.PX", 1, 1, 1},
    {"sislfv", "Dependentes.DB", "Dependentes.PX", 1, 1, 1},
    {"sislfv", "FitasLocadas.DB", "FitasLocadas.PX", 1, 1, 1},
    {"sislfv", "Generos.db", "Generos.PX", 1, 1, 1},
    {"sislfv", "Locacoes.DB", "Locacoes.PX", 1, 1, 1},
    {"sysdelivery", "Clientes.DB", "Clientes.PX", 1, 1, 1},
    {"sysdelivery", "Pedido_Produto.DB", "Pedido_Produto.PX", 1, 1, 1},
    {"sysdelivery", "Pedidos.DB", "Pedidos.PX", 1, 1, 1},
    {"sysdelivery", "Produtos.DB", "Produtos.PX", 1, 1, 1},
    {"wdpl", "Daterate.DB", "Daterate.PX", 1, 1, 49},
    {"wdpl", "Dblrate.DB", "Dblrate.PX", 0, 1, 0},
    {"wdpl", "Single.DB", "Single.PX", 1, 1, 31, Placement::Packed, 2},
};

INSTANTIATE_TEST_SUITE_P(Corpus, EngineIndexes, testing::ValuesIn(kEnginePairs), [](const auto& info) {
    return test::TestName(std::string(info.param.folder) + "/" + info.param.table);
});

}  // namespace
}  // namespace ordwell
