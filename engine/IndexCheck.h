#pragma once

#include "engine/EngineApi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ordwell::engine {

class TableFile;
struct Chain;
struct TableHeader;

// What the check found: every problem counted, the first few worded.
struct IndexFindings {
    OwIndexVerdict verdict = OW_INDEX_OK;
    std::uint32_t problemCount = 0;
    std::vector<std::string> problems;  // at most OW_INDEX_PROBLEMS_KEPT
};

// Holds a keyed table's primary index against the table: that the index
// describes the table's key, that its lowest level names exactly the chain's
// blocks that hold records, in chain order, with their first keys and record
// counts, that every count above adds up, and that its header counts its
// entries; and that the table's header counts the records its chain holds.
// The chain is as a walk over it found it, with the first keys it kept. The
// index is the file of this name in the folder of this handle, or
// os::kCurrentFolder (null: there is none), opened read-only and letting others read and write it; whatever
// its bytes, the walk over it visits each of its blocks at most once and
// reads nothing outside it. Throws Failure only when the table cannot be read.
IndexFindings CheckPrimaryIndex(const TableFile& table, const TableHeader& header, const Chain& chain,
                                std::intptr_t folder, const char* indexName);
// The same for an index already open.
IndexFindings CheckOpenIndex(const TableFile& table, const TableHeader& header, const Chain& chain,
                             const TableFile& index);

}  // namespace ordwell::engine
