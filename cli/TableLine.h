#pragma once

#include "os/MountKind.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ordwell::cli {

enum class Outcome {
    Ok,           // the counter is not below the value it is compared with
    NeedsRepair,  // found by check
    Repaired,
    NotRepaired,  // needed repair, but was not or could not be written
    NoAutoInc,    // no auto-increment field: nothing to compare, never written
    Failed,       // could not be read (or a folder could not be listed)
};

// What the report says of one table. Values the run did not get are empty.
struct TableLine {
    std::string path;  // raw bytes
    Outcome outcome = Outcome::Failed;
    bool folder = false;  // a folder that could not be listed, not a table
    std::optional<std::int32_t> counter;  // the header counter before any write
    std::optional<std::int32_t> last;
    std::optional<std::int32_t> highest;
    // What repair wrote, or what it would write for NeedsRepair.
    std::optional<std::int32_t> newCounter;
    std::optional<std::string> field;  // raw bytes in the table's code page
    std::optional<std::uint8_t> version;
    std::optional<bool> encrypted;
    std::optional<os::MountKind> mount;
    std::string message;  // why, for NotRepaired and Failed; a note otherwise
};

// How many tables ended how, and why the run ended early, if it did.
struct Totals {
    std::size_t ok = 0;
    std::size_t needsRepair = 0;
    std::size_t repaired = 0;
    std::size_t notRepaired = 0;
    std::size_t noAutoInc = 0;
    std::size_t failed = 0;
    bool interrupted = false;
    std::optional<std::string> stoppedBy;  // an operational failure that ended the run
    int exitCode = 0;

    std::size_t Tables() const { return ok + needsRepair + repaired + notRepaired + noAutoInc + failed; }
};

// Words a script can match: the result of a line, the kind of a mount, the
// version a version byte stands for.
const char* OutcomeWord(Outcome outcome);
const char* MountWord(os::MountKind mount);
// The same for people: "an NFS mount".
const char* MountDescription(os::MountKind mount);
std::string VersionName(std::uint8_t version);

}  // namespace ordwell::cli
