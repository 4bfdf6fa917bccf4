#pragma once

#include "format/ParadoxLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ordwell::engine {

class DataBlocks;
enum class ChainRead;
struct Chain;
struct TableHeader;

// Whether the stored bytes of a field of this type sort as its values do,
// so that their order can be checked without a language driver's collation.
bool SortsByBytes(paradox::FieldCode code);

// Why the order of the table's keys cannot be checked exactly, in a
// sentence; nothing when it can: every key field's stored bytes sort as its
// values do, text only under the sort order of the bytes themselves.
std::optional<std::string> WhyKeyOrderUncheckable(const TableHeader& header);

// The keys along a chain: the first key of each of its blocks, in chain
// order, when every record's key lies strictly above the one before it;
// otherwise, in a sentence, the first record where it does not.
struct ChainKeys {
    std::vector<std::uint8_t> firstKeys;  // KeyBytes(header) for each block
    std::optional<std::string> disorder;
};

// Reads every record's key of a chain walked before, each block's records in
// one read into `room` where they are not read in place. The key order must
// be checkable. Throws Failure where the blocks cannot be read.
ChainKeys ReadChainKeys(const DataBlocks& blocks, const TableHeader& header, const Chain& chain,
                        std::vector<std::uint8_t>& room);
// The same in the walk over the chain, read as asked (see ChainWalk.h), which
// goes into `chain` as WalkChain gives it, each block read once: the walk
// stops at the first key out of order, leaving `chain` good only for the
// next walk, and so does a failure.
ChainKeys WalkChainKeys(const DataBlocks& blocks, const TableHeader& header, ChainRead read, Chain& chain,
                        std::vector<std::uint8_t>& room);

}  // namespace ordwell::engine
