#pragma once

#include <cstdint>
#include <optional>

namespace ordwell::bench {

// Peak resident sizes in KiB, each of a fresh process that did one job.
struct PeakMemory {
    std::uint64_t atRest;      // started, did nothing
    std::uint64_t folderScan;  // scanned the benchmark folder
    std::uint64_t largeTable;  // checked the keyed scattered large table, its first keys taken along
    std::uint64_t cliTree;     // ordwell-cli check -r over the tree of tables
    // The same over the wide tree, where a benchmark made it.
    std::optional<std::uint64_t> cliWideTree;
};

PeakMemory MeasurePeakMemory();

// The child's side: true when the arguments ask this process to be one of
// those fresh processes, in which case it has done its job and printed its peak.
bool RanAsPeakChild(int argc, char** argv);

}  // namespace ordwell::bench
