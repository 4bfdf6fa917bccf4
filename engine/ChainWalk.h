#pragma once

#include "engine/DataBlocks.h"
#include "engine/FunctionRef.h"
#include "engine/TableHeader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ordwell::engine {

// What a caller checks of each block's records, condensed into `size` bytes
// where the walk reads them, so that a walk in file order need keep no more
// of a block: `make` condenses one block's records (a whole number of
// records, at least one), for blocks that the chain may never reach too;
// `take` is handed each digest in chain order, with the block's place among
// the chain's blocks that hold records. A walk that turns from chain order to
// a pass in file order hands them over again from place 0. Whatever `take`
// throws ends the walk there.
struct BlockDigest {
    std::size_t size;
    FunctionRef<void(std::span<const std::uint8_t> records, std::span<std::uint8_t> digest)> make;
    FunctionRef<void(const BlockRecords& block, std::size_t place, std::span<const std::uint8_t> digest)> take;
};

// What a walk takes along while each block of the chain is at hand.
struct TakeAlong {
    // The first this many bytes of each block's first record, into
    // Chain::firstKeys; 0: none.
    std::size_t keyBytes = 0;
    // The integer field whose highest value over every record the walk
    // returns; none: no value is returned.
    const FieldLayout* highestOf = nullptr;
    // What a caller checks of each block's records along the chain.
    std::optional<BlockDigest> digest;
};

// How a walk reads the file. Every way gives the same chain, value and
// refusal, and the same first keys as far as each kept them; only the cost
// differs.
enum class ChainRead {
    // Each block where the chain names it: cheap where the chain runs in file
    // order or visits few blocks, dear where it jumps about a large file.
    ChainOrder,
    // The whole file once, front to back in large reads, keeping of each
    // block only what the walk needs, then the chain followed in memory.
    FileOrder,
    // In chain order while the chain makes no more jumps (a block that does
    // not follow close behind the one before) than a pass in file order is
    // worth, then in file order from the start.
    CheaperWay,
};

// Walks the block chain from the first block into `chain`, in the room it
// took for the chain walked before, never trusting the header's counts, and
// takes along what is asked. Returns the highest value asked for, a blank
// counting 0; none when the chain holds no record or none was asked for.
// `records` is room for one block's records. Throws Failure on a block number
// out of range, a loop, a damaged block or records beyond the end of the
// file, leaving `chain` good only for the next walk.
std::optional<std::int32_t> WalkChain(const DataBlocks& blocks, const TableHeader& header, TakeAlong take,
                                      ChainRead read, Chain& chain, std::vector<std::uint8_t>& records);

}  // namespace ordwell::engine
