#pragma once

#include "cli/ExitCodes.h"
#include "platform/Table.h"

#include <array>
#include <cstddef>
#include <string_view>

// How a line of the report can end, each outcome in one row with everything
// that the report, the summary and the exit status say of it. An outcome is
// added here, as an enumerator and its row, and nowhere else.
namespace ordwell::cli {

// Each with its row in kOutcomes below.
enum class Outcome {
    Ok,           // the counter is not below the value it is compared with
    NeedsRepair,  // found by check
    Repaired,
    // Written, but another program opened the table while it was written and
    // may have changed the counter since.
    Contested,
    NotRepaired,    // needed repair, but was not or could not be written
    NoAutoInc,      // no auto-increment field: nothing to compare, never written
    NeedsPassword,  // encrypted, and no password given opens it
    NotParadox,     // plainly another kind of file under a table's name: left alone
    Failed,         // could not be read
    Skipped,        // a link to a table, not followed: neither read nor written
    FolderUnlisted,  // a folder's line, not a table's: it could not be listed
};

struct OutcomeRow {
    Outcome outcome;
    std::string_view text;     // on its line of the text report
    std::string_view word;     // for scripts: its lines' result in JSON and TSV, and in the change log
    std::string_view label;    // after its count in the text summary
    std::string_view key;      // of its count in the JSON summary
    int exitBit;               // what a line of it adds to the exit status
    bool problem;              // --problems-only keeps its lines
    // Its lines are tables', counted among the tables; else folders',
    // counted apart, their label after "folder" or "folders".
    bool table = true;
};

// In the order of the enumerators, which is the summaries' order.
inline constexpr OutcomeRow kOutcomes[] = {
    {Outcome::Ok, "ok", "ok", "ok", "ok", kExitOk, false},
    {Outcome::NeedsRepair, "needs repair", "needs-repair", "need repair", "needs_repair", kExitProblemsLeft, true},
    {Outcome::Repaired, "repaired", "repaired", "repaired", "repaired", kExitRepaired, true},
    {Outcome::Contested, "written but not known to hold", "contested", "written but not known to hold", "contested",
     kExitProblemsLeft, true},
    {Outcome::NotRepaired, "not repaired", "not-repaired", "not repaired", "not_repaired", kExitProblemsLeft, true},
    {Outcome::NoAutoInc, "no auto-increment field", "no-autoinc", "without an auto-increment field", "no_autoinc",
     kExitOk, false},
    {Outcome::NeedsPassword, "needs a password", "needs-password", "need a password", "needs_password",
     kExitProblemsLeft, true},
    {Outcome::NotParadox, "not a Paradox table", "not-paradox", "not Paradox", "not_paradox", kExitOk, true},
    {Outcome::Failed, "error", "error", "could not be read", "errors", kExitProblemsLeft, true},
    {Outcome::Skipped, "skipped", "skipped", "skipped", "skipped", kExitOk, true},
    {Outcome::FolderUnlisted, "error", "error", "could not be listed", "folders_unreadable", kExitProblemsLeft, true,
     false},
};

inline constexpr std::size_t kOutcomeCount = std::size(kOutcomes);

constexpr const OutcomeRow& RowOf(Outcome outcome)
{
    return kOutcomes[static_cast<std::size_t>(outcome)];
}

// What the index check of a keyed table found, in words: for people, and for
// scripts in JSON and TSV. Every verdict but Ok counts as an index not ok.
struct IndexRow {
    TIndexVerdict verdict;
    std::string_view text;
    std::string_view word;
};

inline constexpr IndexRow kIndexVerdicts[] = {
    {TIndexVerdict::Ok, "ok", "ok"},
    {TIndexVerdict::OutOfStep, "out of step", "out-of-step"},
    {TIndexVerdict::Missing, "missing", "missing"},
    {TIndexVerdict::Unreadable, "unreadable", "unreadable"},
};

constexpr const IndexRow& RowOf(TIndexVerdict verdict)
{
    return kIndexVerdicts[static_cast<std::size_t>(verdict)];
}

// What repair --rebuild-index did to an index that was not ok, each with its
// row in kIndexOutcomes below.
enum class IndexOutcome {
    Rebuilt,
    // Found ok once the table was held: another program made it anew
    // meanwhile. Nothing written.
    AlreadyOk,
    // In place, but another program opened the table while it was put
    // there: not known to hold.
    Contested,
    Refused,  // a new index would be a guess, or a lock file stood in the way: nothing written
    Failed,   // a step failed, or the table could not be held: the old index as it was
};

struct IndexOutcomeRow {
    IndexOutcome outcome;
    std::string_view text;   // on the table's line of the text report
    std::string_view word;   // for scripts: index_rebuild in JSON and TSV, result in the change log
    std::string_view label;  // after "index" or "indexes" and its count in the text summary
    std::string_view key;    // of its count in the JSON summary
    int exitBit;
    bool leftNotOk;  // the index is still counted among those not ok
};

// In the order of the enumerators, which is the summaries' order.
inline constexpr IndexOutcomeRow kIndexOutcomes[] = {
    {IndexOutcome::Rebuilt, "rebuilt", "rebuilt", "rebuilt", "indexes_rebuilt", kExitRepaired, false},
    {IndexOutcome::AlreadyOk, "found in step once held, left alone", "already-ok", "found in step once held",
     "indexes_already_ok", kExitOk, false},
    {IndexOutcome::Contested, "rebuilt but not known to hold", "contested", "rebuilt but not known to hold",
     "indexes_contested", kExitProblemsLeft, false},
    {IndexOutcome::Refused, "not rebuilt", "refused", "whose rebuild was refused", "indexes_refused", kExitProblemsLeft, true},
    {IndexOutcome::Failed, "not rebuilt", "failed", "whose rebuild failed", "indexes_failed", kExitProblemsLeft, true},
};

inline constexpr std::size_t kIndexOutcomeCount = std::size(kIndexOutcomes);

constexpr const IndexOutcomeRow& RowOf(IndexOutcome outcome)
{
    return kIndexOutcomes[static_cast<std::size_t>(outcome)];
}

// Why a run ended before its last table: the JSON summary's stopped_by.
enum class StopReason {
    Engine,  // the engine could not be started
    Log,     // a change could not be recorded in the log
    Report,  // the report could no longer be written
};

struct StopRow {
    StopReason reason;
    std::string_view word;
};

inline constexpr StopRow kStopReasons[] = {
    {StopReason::Engine, "engine"},
    {StopReason::Log, "log"},
    {StopReason::Report, "report"},
};

constexpr const StopRow& RowOf(StopReason reason)
{
    return kStopReasons[static_cast<std::size_t>(reason)];
}

// Each row where its enumerator finds it.
template <typename Row, std::size_t Count, typename Enumerator>
constexpr bool InEnumeratorOrder(const Row (&rows)[Count], Enumerator Row::*enumerator)
{
    for (std::size_t i = 0; i < Count; ++i)
        if (static_cast<std::size_t>(rows[i].*enumerator) != i)
            return false;
    return true;
}
static_assert(InEnumeratorOrder(kOutcomes, &OutcomeRow::outcome));
static_assert(InEnumeratorOrder(kIndexVerdicts, &IndexRow::verdict));
static_assert(InEnumeratorOrder(kIndexOutcomes, &IndexOutcomeRow::outcome));
static_assert(InEnumeratorOrder(kStopReasons, &StopRow::reason));

}  // namespace ordwell::cli
