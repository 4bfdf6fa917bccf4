#pragma once

#include "cli/Outcomes.h"
#include "os/MountKind.h"
#include "platform/Table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ordwell::cli {

// What the report says of one table. Values the run did not get are empty.
struct TableLine {
    std::string path;  // raw bytes
    Outcome outcome = Outcome::Failed;
    bool folder = false;  // a folder's line, not a table's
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
    // What the check of a keyed table's primary index found; nothing when it
    // was not checked.
    std::optional<TIndexVerdict> index;
    std::vector<std::string> indexProblems;  // the first few
    std::size_t indexProblemCount = 0;       // all of them
    // What repair --rebuild-index did to an index that was not ok; nothing
    // where it was not asked to, or the index was ok.
    std::optional<IndexOutcome> indexRebuild;
    std::optional<std::string> keptIndex;  // the old index's name beside the new one, as named there
    std::string indexMessage;              // why, unless rebuilt
    // The table's own lock file beside it, as named there.
    std::optional<std::string> lockFile;
    // A folder's line: the lock files of the Paradox programs found in it;
    // nothing when the folder could not be listed.
    std::optional<std::vector<std::string>> lockFiles;

    // Empties every member above for the next table, keeping the room that
    // the texts took: a run's lines do not each allocate them anew.
    void Clear();
};

// Whether the line's table has a primary index that was found not ok and is
// left so.
bool IndexNotOk(const TableLine& line);
// Whether anything on the line asks for someone's attention: its outcome (a
// counter to repair, a write refused or contested, a password, an error, a
// file that is not a table, a folder not listed) or its index, found not ok
// whatever became of it.
bool AsksForAttention(const TableLine& line);

// Words a script can match: the kind of a mount, the version a version byte
// stands for. (An outcome's and an index verdict's are in their rows.)
std::string_view MountWord(os::MountKind mount);
// The same for people: "an NFS mount".
const char* MountDescription(os::MountKind mount);
std::string_view VersionName(std::uint8_t version);

}  // namespace ordwell::cli
