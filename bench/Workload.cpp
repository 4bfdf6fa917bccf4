/*
 * Builds the files that the benchmarks read and repair, in a scratch folder, from copies of corpus
 * tables and from generated ones. The Workload constructor makes nearly all of them at once and
 * syncs at the end; the wide tree is made when it is first asked for. TheWorkload holds the one
 * shared instance, so its first call bears the cost of the building. Small tables are copied by
 * FillFolder, large ones are laid out block by block here, and the stale ones are examined right
 * after copying so that a repair can start from the findings.
 */
#include "bench/Workload.h"

#include "format/ParadoxLayout.h"
#include "platform/Table.h"
#include "repair/ExamineTable.h"
#include "tests/support/Manifest.h"
#include "tests/support/TableBuilder.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace ordwell::bench {
namespace {

namespace fs = std::filesystem;
namespace fixed = paradox::fixed_header;

// Unencrypted corpus tables with an auto-increment field whose header counter
// is already right, by the corpus's own list.
std::vector<fs::path> TablesWithRightCounter()
{
    std::vector<fs::path> tables;
    for (const test::ManifestRow& row : test::ReadManifest()) {
        const std::string& path = test::Cell(row, "path");
        const std::string& field = test::Cell(row, "autoinc_field");
        // The list writes "-1" or "-" where a table has no such field.
        const bool hasAutoInc = field != "-1" && field != "-";
        if (!path.starts_with("broken/") && test::Cell(row, "encrypted") == "no" && hasAutoInc
            && test::Cell(row, "expected").starts_with("OK"))
            tables.push_back(test::CorpusDir() / path);
    }
    // FillFolder takes the index modulo the number of tables, so an empty list would divide by
    // zero there.
    if (tables.empty())
        throw std::runtime_error("no corpus table to copy from " + test::CorpusDir().native());
    return tables;
}

// A file and the files that go with it, copied together.
using TableFiles = std::vector<fs::path>;

// The corpus's keyed tables that came with their index, each with it.
std::vector<TableFiles> KeyedTablesWithIndex()
{
    std::vector<TableFiles> tables;
    for (const test::ManifestRow& row : test::ReadManifest()) {
        const fs::path table = test::CorpusDir() / test::Cell(row, "path");
        if (test::Cell(row, "path").starts_with("broken/") || test::Cell(row, "file_type") != "0")
            continue;
        // A table without an index is passed over, so each group holds exactly two files.
        if (const std::optional<fs::path> index = test::IndexFileOf(table))
            tables.push_back({table, *index});
    }
    if (tables.empty())
        throw std::runtime_error("no keyed corpus table with its index in " + test::CorpusDir().native());
    return tables;
}

// Its number in a name: four digits, as long as the count allows.
std::string Numbered(std::size_t i)
{
    // Adding 10000 and dropping the first digit pads with zeros: 7 becomes "10007" and then
    // "0007". The number must stay below 10000, as 10000 itself would give "0000" again.
    return std::to_string(10000 + i).substr(1);
}

// Copies of the tables in turn, each with a number before its name.
void FillFolder(const fs::path& folder, std::size_t count, const std::vector<TableFiles>& tables)
{
    fs::create_directory(folder);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string number = Numbered(i);
        // Files of one group get the same number, so a table and its index still match by name.
        // copy_file throws if the target is already there.
        for (const fs::path& from : tables[i % tables.size()])
            fs::copy_file(from, folder / (number + "-" + from.filename().native()));
    }
}

void FillFolder(const fs::path& folder, std::size_t count)
{
    // Each table becomes a group of its own, so an index lying beside it in the corpus is not
    // copied.
    std::vector<TableFiles> tables;
    for (const fs::path& table : TablesWithRightCounter())
        tables.push_back({table});
    FillFolder(folder, count, tables);
}

// A table of 4 KiB with one record, not keyed, whose counter is right.
fs::path SmallTable()
{
    return test::CorpusDir() / "paradoxdriver" / "joins" / "origin.db";
}

// The subfolders of the trees, named part0, part1 …
fs::path Part(const std::string& tree, std::size_t i)
{
    return fs::path(tree) / ("part" + std::to_string(i));
}

// Builds a table with one record per block. chain lists the block numbers in the order in which
// they are linked, and each record holds its block's place in that order, so the values rise along
// the chain however the blocks lie in the file.
test::Bytes LargeTableBytes(Layout layout)
{
    std::vector<std::uint16_t> chain(kLargeBlocks);
    std::iota(chain.begin(), chain.end(), std::uint16_t {1});
    // Block 1 stays at the head; only the blocks after it are mixed. The fixed seed gives the same
    // layout on every run of the same build.
    if (layout != Layout::ChainOrder)
        std::shuffle(chain.begin() + 1, chain.end(), std::mt19937(20261215));

    // One entry more than there are blocks, because block numbers start at 1 and index them
    // directly.
    std::vector<std::uint16_t> next(kLargeBlocks + 1u);
    std::vector<std::uint16_t> previous(kLargeBlocks + 1u);
    std::vector<std::int32_t> value(kLargeBlocks + 1u);
    // For the chain 1, 3, 2: next[1] = 3, next[3] = 2 and next[2] = 0; previous[3] = 1 and
    // previous[2] = 3; the values of blocks 1, 3 and 2 are 1, 2 and 3. 0 marks either end.
    for (std::size_t k = 0; k < chain.size(); ++k) {
        next[chain[k]] = k + 1 < chain.size() ? chain[k + 1] : 0;
        previous[chain[k]] = k > 0 ? chain[k - 1] : 0;
        value[chain[k]] = static_cast<std::int32_t>(k + 1);
    }
    test::TableBuilder builder;
    builder.SetKeyFields(layout == Layout::ScatteredKeyed ? 1 : 0);
    // Blocks are added in file order, not chain order. The counter has 16 bits, so kLargeBlocks
    // must stay below 65535 or the loop would not end.
    for (std::uint16_t block = 1; block <= kLargeBlocks; ++block)
        builder.AddBlock(next[block], previous[block], {{value[block], std::nullopt}});
    return builder.Build();
}

// Writes the table with a hole for every byte that is not a block header or
// its one record, so that 2 GiB take a few hundred KiB of disk.
void WriteLargeBlocksTable(const std::string& path)
{
    constexpr std::uint32_t kBlockSize = paradox::kMaxBlockSizeCode * paradox::kBlockSizeUnit;
    test::TableBuilder builder;
    builder.AddBlock(0, 0, {{1, std::nullopt}});
    const test::Bytes small = builder.Build();  // the header and one 2 KiB block
    test::Bytes header(small.begin(), small.begin() + test::TableBuilder::kHeaderSize);
    header[fixed::kBlockSizeCode] = kBlockSize / paradox::kBlockSizeUnit;
    // With one record in each block and the blocks linked in file order, the records, the blocks
    // in use, the total and the last block are all the same number.
    paradox::PutU32(header, fixed::kRecordCount, kLargeBlockCount);
    paradox::PutU16(header, fixed::kBlocksInUse, kLargeBlockCount);
    paradox::PutU16(header, fixed::kTotalBlocks, kLargeBlockCount);
    paradox::PutU16(header, fixed::kLastBlock, kLargeBlockCount);
    constexpr std::size_t kRecords = paradox::block_header::kSize;
    // Just the block header and the one record, used again for each block with new links and a new
    // value.
    test::Bytes block(small.begin() + test::TableBuilder::kHeaderSize,
                      small.begin() + test::TableBuilder::kHeaderSize + kRecords + builder.RecordSize());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = fd >= 0 && pwrite(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
    for (std::uint32_t n = 1; written && n <= kLargeBlockCount; ++n) {
        paradox::PutU16(block, paradox::block_header::kNext,
                        static_cast<std::uint16_t>(n < kLargeBlockCount ? n + 1 : 0));
        paradox::PutU16(block, paradox::block_header::kPrevious, static_cast<std::uint16_t>(n - 1));
        // The auto-increment value, stored big-endian with its sign bit flipped.
        const std::uint32_t stored = n ^ 0x80000000u;
        for (int i = 0; i < 4; ++i)
            block[kRecords + i] = static_cast<std::uint8_t>(stored >> (24 - 8 * i));
        // Computed in off_t so that the product is not cut to 32 bits. Block 1 lies right behind
        // the header, block 3 two block sizes further on.
        const off_t at = test::TableBuilder::kHeaderSize + off_t {n - 1} * kBlockSize;
        written = pwrite(fd, block.data(), block.size(), at) == static_cast<ssize_t>(block.size());
    }
    const off_t length = test::TableBuilder::kHeaderSize + off_t {kLargeBlockCount} * kBlockSize;
    // The last write ends after its record; this stretches the file to the full length of the last
    // block without writing data.
    written = written && ftruncate(fd, length) == 0;
    // close is called for any open descriptor, also after a failed write.
    if (fd < 0 || close(fd) != 0 || !written)
        throw std::runtime_error("cannot write " + path);
}

// Copies of a small table that needs repair, with what the check found.
StaleTables MakeStaleTables(const fs::path& folder, std::optional<uid_t> owner)
{
    const fs::path table = test::CorpusDir() / "broken" / "TypSammlung_counter-1" / "TypSammlung.DB";
    fs::create_directory(folder);
    StaleTables stale;
    for (std::size_t i = 0; i < kStaleTables; ++i) {
        const std::string path = (folder / (std::to_string(i) + ".db")).native();
        test::CopyFile(table, path);
        // Giving a file away takes privilege. Without it the result is empty, and a caller must be
        // ready for no tables at all.
        if (owner && chown(path.c_str(), *owner, *owner) != 0)
            return {};
        stale.paths.push_back(path);
        TTable table;
        // Examined after the copying and the change of owner, so that the findings describe the
        // file as the repair will meet it.
        stale.files.push_back(ExamineTable(table, path, {CounterSource::Engine, Comparison::Highest}).checked);
    }
    return stale;
}

}  // namespace

Workload::Workload()
    : folder_(scratch_.File("folder")), tree_(scratch_.File("tree")), smallTables_(scratch_.File("small")),
      keyedTree_(scratch_.File("keyed-tree")),
      chainOrder_(scratch_.File("chain-order.db")),
      scattered_(scratch_.File("scattered.db")), scatteredKeyed_(scratch_.File("scattered-keyed.db")), largeBlocks_(scratch_.File("large-blocks.db")),
      stale_(MakeStaleTables(scratch_.File("stale"), std::nullopt)),
      staleOfAnotherOwner_(MakeStaleTables(scratch_.File("stale-elsewhere"), 4242))
{
    FillFolder(folder_, kFolderTables);
    fs::create_directory(tree_);
    // Numbering starts again in each part. The count per part is an integer division, so the total
    // is kTreeTables only if kTreeFolders divides it evenly.
    for (std::size_t i = 0; i < kTreeFolders; ++i)
        FillFolder(Part(tree_, i), kTreeTables / kTreeFolders);
    FillFolder(smallTables_, kTreeTables, {{SmallTable()}});
    const std::vector<TableFiles> keyed = KeyedTablesWithIndex();
    fs::create_directory(keyedTree_);
    for (std::size_t i = 0; i < kTreeFolders; ++i)
        FillFolder(Part(keyedTree_, i), kTreeTables / kTreeFolders, keyed);
    test::WriteAll(chainOrder_, LargeTableBytes(Layout::ChainOrder));
    test::WriteAll(scattered_, LargeTableBytes(Layout::Scattered));
    test::WriteAll(scatteredKeyed_, LargeTableBytes(Layout::ScatteredKeyed));
    WriteLargeBlocksTable(largeBlocks_);
    // Write-back must not run into the measurements.
    sync();
}

const std::string& Workload::LargeTable(Layout layout) const
{
    switch (layout) {
    case Layout::ChainOrder: return chainOrder_;
    case Layout::Scattered: return scattered_;
    case Layout::ScatteredKeyed: break;
    }
    return scatteredKeyed_;
}

const std::string& Workload::WideTree() const
{
    // Built at most once. wideTree_ is set as the last step, so a failure on the way leaves it
    // empty and no half-made tree is handed out.
    if (wideTree_.empty()) {
        const std::string tree = scratch_.File("wide-tree");
        fs::create_directory(tree);
        for (std::size_t i = 0; i < kWideTreeFolders; ++i)
            FillFolder(Part(tree, i), kWideTreeTables / kWideTreeFolders, {{SmallTable()}});
        sync();
        wideTree_ = tree;
    }
    return wideTree_;
}

std::string Workload::FirstOfWideTree() const
{
    // Builds the wide tree if it is not there yet. The name repeats what FillFolder gives the
    // first copy: "0000-origin.db" in part0.
    return (Part(WideTree(), 0) / (Numbered(0) + "-" + SmallTable().filename().native())).native();
}

const Workload& TheWorkload()
{
    static const Workload workload;
    return workload;
}

}  // namespace ordwell::bench
