#pragma once

#include "engine/EngineApi.h"
#include "engine/FunctionRef.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ordwell::engine {

class TableFile;
struct Chain;
struct ChainKeys;
struct TableHeader;

// A new primary index, or why making one would be a guess.
struct IndexBuild {
    OwIndexRebuild outcome = OW_REBUILD_BUILT;
    std::string why;                  // a sentence, when refused
    std::vector<std::uint8_t> bytes;  // the whole file, when built
};

// No index, and why making one would be a guess.
inline IndexBuild Refused(OwIndexRebuild outcome, std::string why)
{
    return {outcome, std::move(why), {}};
}

// Makes a keyed table's primary index from its chain, walked as the index
// check walks it, as the engine makes one whole: one entry per block that
// holds records, keyed by its first record, with the block's number and
// count; the levels above over the blocks below, up to one root; the bytes
// of the header that the table decides taken from it, the others from the
// old index's header where that is intact (`oldIndex`, or null: none), else
// set by rules. Refuses where the table's own records are not in key order,
// where that order cannot be checked, and where no index of the engine shows
// how the new one would look. Throws Failure for a table without key fields
// and where the table's blocks cannot be read; whatever the old index holds,
// it is only read.
// The chain and its keys are asked for only once the table's header has
// been found to give what the index needs: `walk` gives the chain, and every
// record's key along it into the keys (see WalkChainKeys).
IndexBuild BuildPrimaryIndex(const TableHeader& header, FunctionRef<const Chain&(ChainKeys&)> walk,
                             const TableFile* oldIndex);

}  // namespace ordwell::engine
