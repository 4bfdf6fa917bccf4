#pragma once

#include "engine/IndexBuild.h"

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace ordwell::engine {

class TableFile;
struct TableHeader;

// The header of a new primary index before its tree is laid out, and the
// size of the blocks it is laid out in.
struct NewIndexHeader {
    std::vector<std::uint8_t> bytes;  // the whole header; the tree's numbers still 0
    std::uint32_t blockSize;
};

// The header of a new index for the table: what the table decides, taken
// from its header; the rest from the old index's header when that header is
// intact (everything the table decides stands there as the table decides
// it), else set by rules that the engine's own indexes support. Refused
// where the table's header does not give what the index's needs, or where
// no index of the engine shows how it would look. The old index, if any, is
// only read, and nothing past its end.
std::variant<NewIndexHeader, IndexBuild> MakeIndexHeader(const TableHeader& table, const TableFile* oldIndex);

// What the tree decides in the header.
struct IndexTree {
    std::uint32_t entries;  // on every level
    std::uint16_t blocks;   // every one of them in use
    std::uint8_t levels;
};

void PutTree(std::span<std::uint8_t> header, const IndexTree& tree);

}  // namespace ordwell::engine
