#pragma once

#include "bench/RepairWork.h"
#include "tests/support/TestFiles.h"

#include <cstdint>
#include <string>

namespace ordwell::bench {

inline constexpr std::size_t kFolderTables = 1000;
inline constexpr std::size_t kTreeFolders = 10;
inline constexpr std::size_t kTreeTables = 10000;
inline constexpr std::size_t kWideTreeFolders = 100;
inline constexpr std::size_t kWideTreeTables = 100000;
inline constexpr std::uint16_t kLargeBlocks = 50000;
// As many 32 KiB blocks as a table can have: 2 GiB, written sparse.
inline constexpr std::uint16_t kLargeBlockCount = 65535;
inline constexpr std::size_t kStaleTables = 1000;

// How a large table's chain runs through its file, and how it is keyed.
enum class Layout {
    ChainOrder,      // block 1, 2, 3 … as a table that only ever grew; not keyed
    Scattered,       // block 1, then the rest in random order, as splits and reuse leave it; not keyed
    ScatteredKeyed,  // the same, keyed on its auto-increment field
};

// The files every benchmark reads, made once in a scratch folder that goes
// when the program ends.
class Workload {
public:
    Workload();

    // kFolderTables copies of the corpus tables whose counter is already
    // right, so that a scan leaves them as they are.
    const std::string& Folder() const { return folder_; }
    // kTreeTables of the same, in kTreeFolders subfolders of one folder.
    const std::string& Tree() const { return tree_; }
    // kTreeTables copies of one small corpus table in one folder: not keyed,
    // so that no index is looked for, its counter right, one record.
    const std::string& SmallTables() const { return smallTables_; }
    // kWideTreeTables copies of the same table in kWideTreeFolders subfolders
    // of one folder; made when first asked for, as it takes a while.
    const std::string& WideTree() const;
    // The path of the table that a walk of the wide tree meets first.
    std::string FirstOfWideTree() const;
    // Whether the wide tree was made.
    bool HasWideTree() const { return !wideTree_.empty(); }
    // kTreeTables copies of the corpus's keyed tables, each with its primary
    // index, in kTreeFolders subfolders of one folder.
    const std::string& KeyedTree() const { return keyedTree_; }
    // kLargeBlocks blocks of one record each; the auto-increment values run
    // 1 … kLargeBlocks along the chain. No index lies beside them.
    const std::string& LargeTable(Layout layout) const;
    // kLargeBlockCount blocks of 32 KiB in chain order, one record each.
    const std::string& LargeBlocksTable() const { return largeBlocks_; }
    // kStaleTables copies of a small table, owned by this user.
    const StaleTables& Stale() const { return stale_; }
    // The same, owned by another user, so that this process may lease them
    // only with CAP_LEASE; empty where files of another owner cannot be made.
    const StaleTables& StaleOfAnotherOwner() const { return staleOfAnotherOwner_; }

private:
    test::ScratchDir scratch_;
    std::string folder_;
    std::string tree_;
    std::string smallTables_;
    mutable std::string wideTree_;
    std::string keyedTree_;
    std::string chainOrder_;
    std::string scattered_;
    std::string scatteredKeyed_;
    std::string largeBlocks_;
    StaleTables stale_;
    StaleTables staleOfAnotherOwner_;
};

const Workload& TheWorkload();

}  // namespace ordwell::bench
