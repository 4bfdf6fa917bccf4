#pragma once

#include "engine/DataBlocks.h"
#include "engine/TableHeader.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ordwell::engine {

// How a walk reads the records. Both give the same chain, value and failures;
// only the cost differs.
enum class ChainRead {
    // Each block where the chain names it: cheap where the chain runs in file
    // order or visits few blocks, dear where it jumps about a large file.
    ChainOrder,
    // The whole file once, front to back in large reads, keeping of each
    // block only what the walk needs, then the chain followed in memory.
    FileOrder,
};

// The highest value of one integer field over the records of a chain already
// walked, a blank counting 0; none when the chain holds no record. `records`
// is room for one block's records at a time.
std::optional<std::int32_t> HighestOfChain(const DataBlocks& blocks, const TableHeader& header,
                                           const FieldLayout& field, const Chain& chain,
                                           std::vector<std::uint8_t>& records);

// The same while the chain is walked into `chain` as it is read, in the room
// it took for the chain walked before. Throws as WalkChain does.
std::optional<std::int32_t> WalkForHighest(const DataBlocks& blocks, const TableHeader& header,
                                           const FieldLayout& field, ChainRead read, Chain& chain,
                                           std::vector<std::uint8_t>& records);

// How many jumps (a block that does not follow close behind the one before)
// a walk in chain order may make before a pass in file order costs less.
std::uint64_t JumpsWorthAPass(const DataBlocks& blocks);
// The jumps a walked chain makes.
std::uint64_t JumpsOf(const Chain& chain, const DataBlocks& blocks);

// Walks in chain order while it makes no more than `allowed` jumps, then
// goes on in file order; whichever way, the same as WalkForHighest.
std::optional<std::int32_t> WalkForHighestTheCheaperWay(const DataBlocks& blocks, const TableHeader& header,
                                                        const FieldLayout& field, std::uint64_t allowed,
                                                        Chain& chain, std::vector<std::uint8_t>& records);

}  // namespace ordwell::engine
