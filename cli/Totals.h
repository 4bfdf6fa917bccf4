#pragma once

#include "cli/Outcomes.h"
#include "cli/TableLine.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace ordwell::cli {

// An operational failure that ended the run before its last table.
struct Stop {
    StopReason reason;
    std::string message;  // what failed and what to do, for people; may run over lines
};

// How many lines ended how, and what else happened in the run: the exit
// status is made from these alone.
struct Totals {
    std::array<std::size_t, kOutcomeCount> lines {};  // by outcome
    // Keyed tables whose index is out of step, missing or unreadable, and
    // was left so.
    std::size_t indexNotOk = 0;
    std::array<std::size_t, kIndexOutcomeCount> indexes {};  // by what repair --rebuild-index did
    bool interrupted = false;         // while the tables were found or examined
    std::optional<Stop> stoppedBy;
    bool reportUnwritten = false;     // the report did not reach its reader in full

    void Count(const TableLine& line);
    std::size_t Of(Outcome outcome) const { return lines[static_cast<std::size_t>(outcome)]; }
    std::size_t Of(IndexOutcome outcome) const { return indexes[static_cast<std::size_t>(outcome)]; }
    // The tables' lines, whatever their outcome; the lines of folders that
    // could not be listed are counted apart.
    std::size_t Tables() const;
};

// The exit status that the totals make.
int ExitCodeOf(const Totals& totals);

}  // namespace ordwell::cli
