#pragma once

#include "tests/support/TestFiles.h"

#include <cstdint>
#include <ostream>
#include <vector>

// A primary index (.PX) read by the tests on their own, apart from the
// engine and its layout header, with the offsets as the format's description
// gives them: to hold what Ordwell writes against the engine's own files.
namespace ordwell::test {

struct IndexEntry {
    Bytes key;
    // A table block at the lowest level; above it, the place (from 0) of the
    // block it names among the blocks of the level below, in key order, so
    // that two files that number their blocks differently compare alike.
    std::uint16_t names;
    std::uint16_t count;
    std::uint16_t third;
    bool operator==(const IndexEntry&) const = default;
};
void PrintTo(const IndexEntry& entry, std::ostream* out);

// The tree's levels from the root's down to the lowest, each level's blocks
// in key order, each block's entries.
using IndexTree = std::vector<std::vector<std::vector<IndexEntry>>>;

struct IndexFile {
    std::uint16_t entrySize;
    std::uint16_t headerSize;
    std::uint32_t blockSize;
    std::uint32_t entries;     // as the header counts them
    std::uint16_t blocksInUse;
    std::uint16_t blocksInFile;  // as the header counts them
    std::uint16_t firstFree;
    std::uint16_t root;
    unsigned levels;
    IndexTree tree;
    // The number of each block of the tree, level by level as in `tree`.
    std::vector<std::vector<std::uint16_t>> blockNumbers;
};

// Walks the tree from the root; throws std::runtime_error where the file is
// not what a good index is.
IndexFile ReadIndexFile(const Bytes& bytes);

// Where a block of the file begins.
std::size_t BlockStart(const IndexFile& index, std::uint16_t block);

}  // namespace ordwell::test
