#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ordwell::cli {

// How many tables ended how, and what else happened in the run: the exit
// status is made from these alone.
struct Totals {
    std::size_t ok = 0;
    std::size_t needsRepair = 0;
    std::size_t repaired = 0;
    std::size_t notRepaired = 0;
    std::size_t noAutoInc = 0;
    std::size_t needsPassword = 0;
    std::size_t notParadox = 0;
    std::size_t failed = 0;
    std::size_t indexNotOk = 0;  // keyed tables whose index is out of step, missing or unreadable
    bool interrupted = false;              // while the tables were found or examined
    std::optional<std::string> stoppedBy;  // an operational failure that ended the run
    bool reportUnwritten = false;          // the report did not reach its reader in full

    std::size_t Tables() const { return ok + needsRepair + repaired + notRepaired + noAutoInc + needsPassword + notParadox + failed; }
};

}  // namespace ordwell::cli
