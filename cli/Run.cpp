/*
 * Takes tables from a walk one batch at a time and turns each into a report line. RunTables drives
 * the loop: it has TableRun examine a table, and repair it when the command asks for that, then
 * adds the line to the totals and hands it to the report before the next table is begun. A failure
 * of one table ends up in that table's line, while an interruption, an environment failure or a
 * report stream gone bad ends the whole run. The totals returned say what cut the run short.
 */
#include "cli/Run.h"

#include "cli/Hints.h"
#include "cli/Progress.h"
#include "cli/Report.h"
#include "cli/TableLine.h"
#include "os/FileHolders.h"
#include "os/Interrupts.h"
#include "repair/RepairTable.h"
#include "repair/TableFailure.h"

namespace ordwell::cli {
namespace {

class TableRun {
public:
    // Keeps references only, so the settings and the table object must outlive the run.
    TableRun(const RunSettings& settings, TTable& table) : settings_(settings), table_(table) {}

    // The line for one table; nothing when an interruption cut its
    // examination short, so that it counts as not done.
    std::optional<TableLine> Examine(const os::PathAt& path)
    {
        TableLine line;
        line.path = path.path;
        TableExamination examined;
        try {
            examined = ExamineTable(table_, path, Rules());
        } catch (const ETableFailed& failure) {
            // Checked before Failed is called, so that an examination broken off by the user is
            // not reported as a fault of the table.
            if (os::InterruptRequested())
                return std::nullopt;  // a prompt given up on the interruption
            Failed(path, failure, line);
            return line;
        }
        // Must come before the decision is acted on: Describe gives a table with an autoincrement
        // field the outcome Ok, which the branches below replace where a repair is due.
        Describe(examined, line);
        if (examined.decision == Decision::NeedsRepair) {
            if (settings_.command == Command::Check) {
                line.outcome = Outcome::NeedsRepair;
                line.newCounter = examined.target;
            } else {
                Repair(path, examined, line);
            }
        }
        return line;
    }

private:
    ExamineRules Rules() const
    {
        return {CounterSource::Engine, settings_.lastOnly ? Comparison::LastRecord : Comparison::Highest};
    }

    static void Describe(const TableExamination& examined, TableLine& line)
    {
        line.version = examined.version;
        line.encrypted = examined.encrypted;
        line.mount = examined.mount;
        if (!examined.autoInc) {
            // The header bytes hold something else then.
            line.outcome = Outcome::NoAutoInc;
            return;
        }
        line.outcome = Outcome::Ok;
        line.counter = examined.headerCounter;
        line.field = examined.autoInc->fieldName;
        line.last = examined.autoInc->last;
        line.highest = examined.autoInc->highest;
    }

    void Repair(const os::PathAt& path, const TableExamination& examined, TableLine& line) const
    {
        // Set before the attempt, so that a thrown failure and a Failed result both leave the
        // table as not repaired.
        line.outcome = Outcome::NotRepaired;
        try {
            const TableRepair repair = RepairTable(path, examined, settings_.writeRules);
            line.counter = repair.oldCounter;
            line.newCounter = repair.newCounter;
            switch (repair.result) {
            case HeaderWriteResult::Raised: line.outcome = Outcome::Repaired; break;
            case HeaderWriteResult::AlreadyHigh:
                line.outcome = Outcome::Ok;
                // This run raised nothing, so the line keeps the old counter and shows no new one.
                line.newCounter.reset();
                line.message = "Another program raised the counter meanwhile.";
                break;
            case HeaderWriteResult::Failed: line.message = repair.failure; break;
            case HeaderWriteResult::Contested:
                // Written, but what the counter holds now is not known.
                line.outcome = Outcome::Failed;
                line.message = repair.failure;
                break;
            }
        } catch (const ETableFailed& failure) {
            line.message = WithHint(failure.Message(), Hint(path, failure.Problem()));
        }
    }

    std::string Hint(const os::PathAt& path, TableProblem problem) const
    {
        // Holders are looked up only for a busy table; for other problems the hint gets an empty
        // list.
        return HintFor(problem, settings_.command,
                       problem == TableProblem::Busy ? os::FileHolders(path) : std::vector<os::Holder>());
    }

    // A table that could not be examined.
    void Failed(const os::PathAt& path, const ETableFailed& failure, TableLine& line) const
    {
        // Describe has not run for such a table, so encrypted is set here. A problem without a
        // case keeps the outcome the line began with.
        switch (failure.Problem()) {
        case TableProblem::NeedsPassword:
            line.outcome = Outcome::NeedsPassword;
            line.encrypted = true;
            break;
        case TableProblem::NotATable: line.outcome = Outcome::NotParadox; break;
        default: break;
        }
        line.message = WithHint(failure.Message(), Hint(path, failure.Problem()));
    }

    const RunSettings& settings_;
    TTable& table_;
};

void Count(const TableLine& line, Totals& totals)
{
    switch (line.outcome) {
    case Outcome::Ok: ++totals.ok; break;
    case Outcome::NeedsRepair: ++totals.needsRepair; break;
    case Outcome::Repaired: ++totals.repaired; break;
    case Outcome::NotRepaired: ++totals.notRepaired; break;
    case Outcome::NoAutoInc: ++totals.noAutoInc; break;
    case Outcome::NeedsPassword: ++totals.needsPassword; break;
    case Outcome::NotParadox: ++totals.notParadox; break;
    case Outcome::Failed: ++totals.failed; break;
    }
}

}  // namespace

Totals RunTables(TableWalk& walk, const RunSettings& settings, TTable& table, Report& report, Progress& progress,
                 std::ostream& out)
{
    Totals totals;
    TableRun run(settings, table);
    std::size_t done = 0;
    std::size_t found = 0;
    // Each folder's tables are done before the next folder is entered.
    for (std::vector<WalkItem> items = walk.Next(); !items.empty(); items = walk.Next()) {
        found += items.size();
        for (const WalkItem& item : items) {
            if (os::InterruptRequested()) {
                totals.interrupted = true;
                break;
            }
            // done is the number of items begun before this one and found the number listed so
            // far, so found grows folder by folder: after a folder of 3 items, the first item of a
            // folder of 2 is shown with 3 and 5.
            progress.Show(done++, found, item.table.path);
            std::optional<TableLine> line;
            if (item.listingFailure) {
                line.emplace();
                line->path = item.table.path;
                line->folder = true;
                line->message = WithHint("The folder cannot be listed: " + *item.listingFailure + ".",
                                         FolderHint(item.listingRefusal));
            } else {
                try {
                    line = run.Examine(item.table);
                } catch (const EEnvironmentFailed& failure) {
                    // TableRun turns only ETableFailed into a line. This failure stops the run
                    // instead, and the break comes before the counting, so the table it struck is
                    // in neither the totals nor the report.
                    const std::string hint = EngineHint(failure);
                    totals.stoppedBy = hint.empty() ? failure.Message() : failure.Message() + "; " + hint;
                    break;
                }
            }
            // No line means that Examine was interrupted; the table is left out of the totals and
            // the report.
            if (!line) {
                totals.interrupted = true;
                break;
            }
            Count(*line, totals);
            if (settings.outputIsTerminal)
                progress.Clear();
            report.Line(*line);
            // A repair's line is its record of what changed: out before the next.
            if (settings.command == Command::Repair)
                out.flush();
            // Looked at after the line is counted, so the totals include the table whose line met
            // the failure. Without the flush, a buffered stream may show a failed write only some
            // lines later.
            if (!out) {
                totals.stoppedBy = "The report could not be written.";
                break;
            }
        }
        // The breaks above leave only the loop over this batch; this one ends the walk.
        if (totals.interrupted || totals.stoppedBy)
            break;
    }
    // An empty batch ends the loop whatever the reason, so the walk is asked whether it was
    // interrupted itself.
    totals.interrupted = totals.interrupted || walk.Interrupted();
    return totals;
}

}  // namespace ordwell::cli
