#include "bench/Workload.h"

#include "tests/support/Manifest.h"
#include "tests/support/TableBuilder.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace ordwell::bench {
namespace {

namespace fs = std::filesystem;

// Unencrypted corpus tables with an auto-increment field whose header counter
// is already right, by the corpus's own list.
std::vector<fs::path> TablesWithRightCounter()
{
    std::vector<fs::path> tables;
    for (const test::ManifestRow& row : test::ReadManifest()) {
        const std::string& path = test::Cell(row, "path");
        const std::string& field = test::Cell(row, "autoinc_field");
        const bool hasAutoInc = field != "-1" && field != "-";
        if (!path.starts_with("broken/") && test::Cell(row, "encrypted") == "no" && hasAutoInc
            && test::Cell(row, "expected").starts_with("OK"))
            tables.push_back(test::CorpusDir() / path);
    }
    if (tables.empty())
        throw std::runtime_error("no corpus table to copy from " + test::CorpusDir().native());
    return tables;
}

void FillFolder(const fs::path& folder, std::size_t count)
{
    const std::vector<fs::path> tables = TablesWithRightCounter();
    fs::create_directory(folder);
    for (std::size_t i = 0; i < count; ++i) {
        const fs::path& from = tables[i % tables.size()];
        const std::string number = std::to_string(10000 + i).substr(1);
        fs::copy_file(from, folder / (number + "-" + from.filename().native()));
    }
}

test::Bytes LargeTableBytes(Layout layout)
{
    std::vector<std::uint16_t> chain(kLargeBlocks);
    std::iota(chain.begin(), chain.end(), std::uint16_t {1});
    if (layout == Layout::Scattered)
        std::shuffle(chain.begin() + 1, chain.end(), std::mt19937(20261215));

    std::vector<std::uint16_t> next(kLargeBlocks + 1u);
    std::vector<std::uint16_t> previous(kLargeBlocks + 1u);
    std::vector<std::int32_t> value(kLargeBlocks + 1u);
    for (std::size_t k = 0; k < chain.size(); ++k) {
        next[chain[k]] = k + 1 < chain.size() ? chain[k + 1] : 0;
        previous[chain[k]] = k > 0 ? chain[k - 1] : 0;
        value[chain[k]] = static_cast<std::int32_t>(k + 1);
    }
    test::TableBuilder builder;
    for (std::uint16_t block = 1; block <= kLargeBlocks; ++block)
        builder.AddBlock(next[block], previous[block], {{value[block], std::nullopt}});
    return builder.Build();
}

}  // namespace

Workload::Workload()
    : folder_(scratch_.File("folder")), tree_(scratch_.File("tree")), chainOrder_(scratch_.File("chain-order.db")),
      scattered_(scratch_.File("scattered.db"))
{
    FillFolder(folder_, kFolderTables);
    fs::create_directory(tree_);
    for (std::size_t i = 0; i < kTreeFolders; ++i)
        FillFolder(fs::path(tree_) / ("part" + std::to_string(i)), kTreeTables / kTreeFolders);
    test::WriteAll(chainOrder_, LargeTableBytes(Layout::ChainOrder));
    test::WriteAll(scattered_, LargeTableBytes(Layout::Scattered));
    // Write-back must not run into the measurements.
    sync();
}

const std::string& Workload::LargeTable(Layout layout) const
{
    return layout == Layout::ChainOrder ? chainOrder_ : scattered_;
}

const Workload& TheWorkload()
{
    static const Workload workload;
    return workload;
}

}  // namespace ordwell::bench
