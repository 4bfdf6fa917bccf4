#pragma once

#include "repair/HeaderAutoInc.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ordwell::bench {

// Tables whose counters every run raises again: each run writes a value above
// all earlier ones, so that every write is a real repair and nothing needs
// resetting between runs.
struct StaleTables {
    std::vector<std::string> paths;
    std::vector<CheckedTable> files;  // as the scan's check found them
};

// The next value for any writer to store; higher each time.
std::int32_t NextCounterValue();

// Ordwell's safe write into the first count tables; returns the tables raised.
std::size_t RepairAll(const StaleTables& tables, std::size_t count, std::int32_t value);

// The least a repair needs: open for writing, write 4 bytes at the counter,
// flush them to the disk, close. Returns the tables written.
std::size_t WriteAllAtLimit(const StaleTables& tables, std::size_t count, std::int32_t value);

// RepairAll in a helper process that may not take leases, with the writer
// allowed to go on after its look over /proc, as --without-lease allows.
// Throws std::runtime_error where such a process cannot be made (not root).
std::size_t RepairAllWithoutLeases(const StaleTables& tables, std::size_t count, std::int32_t value);

// Keeps this many descriptors open in a helper process from the first call
// until the program ends, as a busy server has them.
void CrowdTheMachine(std::size_t descriptors);

}  // namespace ordwell::bench
