#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ordwell::engine {

class DataBlocks;
struct Chain;
struct TableHeader;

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

// Reads every record's key of the chain's blocks, each block in one read
// into `room` where it is not read in place. The key order must be
// checkable. Throws Failure where the blocks cannot be read.
ChainKeys ReadChainKeys(const DataBlocks& blocks, const TableHeader& header, const Chain& chain,
                        std::vector<std::uint8_t>& room);

}  // namespace ordwell::engine
