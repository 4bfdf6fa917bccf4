#include "cli/Run.h"

#include "cli/LockFiles.h"
#include "cli/Progress.h"
#include "cli/Report.h"
#include "cli/TableLine.h"
#include "os/Interrupts.h"
#include "os/Paths.h"
#include "platform/FolderFiles.h"
#include "repair/RepairTable.h"
#include "repair/TableFailure.h"

namespace ordwell::cli {
namespace {

std::string NetworkRefusal(os::MountKind mount)
{
    return "Not written: the table lies on " + std::string(MountDescription(mount))
           + ", where this system cannot see whether other programs, here or on other machines, have it open. "
             "Repair it on the server, or give --allow-network when no program uses the folder.";
}

std::string LockFileRefusal(const std::string& lockFile, os::MountKind mount)
{
    return "Not written: " + lockFile
           + " lies beside the table, so a Paradox program has it open, or had it open when it crashed, and on "
           + MountDescription(mount)
           + " this system cannot see which. Close the table in every Paradox program, then give "
             "--ignore-lock-files.";
}

// A folder as the report names it: the part of its tables' paths before
// their names, without the separator that ends it unless that is all there
// is to it; "." for the current folder.
std::string FolderName(const std::string& part)
{
    if (part.empty())
        return ".";
    const std::string_view rest = std::string_view(part).substr(0, part.size() - 1);
    if (os::IsPathSeparator(part.back()) && !rest.empty() && !os::IsPathSeparator(rest.back()) && !rest.ends_with(':'))
        return std::string(rest);
    return part;
}

// The folder line that names the lock files through which Paradox programs
// share the folder; nothing when there are none.
std::optional<TableLine> FolderLockNote(const FolderFiles& folder)
{
    std::vector<std::string> lockFiles = FolderLockFiles(folder);
    if (lockFiles.empty())
        return std::nullopt;
    TableLine line;
    line.path = FolderName(folder.Folder());
    line.folder = true;
    line.outcome = Outcome::Ok;
    line.lockFiles = std::move(lockFiles);
    line.message = "Paradox programs share this folder, or did until one of them stopped without closing.";
    return line;
}

class TableRun {
public:
    TableRun(const RunSettings& settings, TTable& table) : settings_(settings), table_(table) {}

    // Lists the folder of the table at this path unless it was the last
    // one's too; a folder listed anew may have a line of its own.
    std::optional<TableLine> EnterFolderOf(const std::string& path)
    {
        if (folder_ && folder_->Folder() == std::string_view(path).substr(0, os::NameStart(path)))
            return std::nullopt;
        folder_.emplace(path);
        return FolderLockNote(*folder_);
    }

    // The line for one table of the folder entered last; nothing when an
    // interruption cut its examination short, so that it counts as not done.
    std::optional<TableLine> Examine(const std::string& path)
    {
        TableLine line;
        line.path = path;
        line.lockFile = TableLockFile(*folder_, path);
        TableExamination examined;
        try {
            examined = ExamineTable(table_, path, Rules());
        } catch (const ETableFailed& failure) {
            if (os::InterruptRequested())
                return std::nullopt;  // a prompt given up on the interruption
            line.message = failure.Message();
            return line;
        }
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
        return {CounterSource::Engine, settings_.lastOnly ? Comparison::LastRecord : Comparison::Highest,
                settings_.checkIndex ? &*folder_ : nullptr};
    }

    static void Describe(const TableExamination& examined, TableLine& line)
    {
        line.version = examined.version;
        line.encrypted = examined.encrypted;
        line.mount = examined.mount;
        if (examined.index) {
            line.index = examined.index->verdict;
            line.indexProblems = examined.index->problems;
            line.indexProblemCount = examined.index->problemCount;
        }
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

    void Repair(const std::string& path, const TableExamination& examined, TableLine& line) const
    {
        line.outcome = Outcome::NotRepaired;
        if (examined.mount != os::MountKind::Local && !settings_.allowNetwork) {
            line.message = NetworkRefusal(examined.mount);
            return;
        }
        // On a local disk the exclusive open is the authority; on a share
        // the lock file is all there is to go by.
        if (examined.mount != os::MountKind::Local && line.lockFile && !settings_.ignoreLockFiles) {
            line.message = LockFileRefusal(*line.lockFile, examined.mount);
            return;
        }
        try {
            const TableRepair repair = RepairTable(path, examined);
            line.counter = repair.oldCounter;
            line.newCounter = repair.newCounter;
            switch (repair.result) {
            case HeaderWriteResult::Raised: line.outcome = Outcome::Repaired; break;
            case HeaderWriteResult::AlreadyHigh:
                line.outcome = Outcome::Ok;
                line.newCounter.reset();
                line.message = "Another program raised the counter meanwhile.";
                break;
            case HeaderWriteResult::Failed: line.message = repair.failure; break;
            }
        } catch (const ETableFailed& failure) {
            line.message = failure.Message();
        }
    }

    const RunSettings& settings_;
    TTable& table_;
    std::optional<FolderFiles> folder_;  // the last table's
};

void Count(const TableLine& line, Totals& totals)
{
    if (line.index && *line.index != TIndexVerdict::Ok)
        ++totals.indexNotOk;
    switch (line.outcome) {
    case Outcome::Ok: ++totals.ok; break;
    case Outcome::NeedsRepair: ++totals.needsRepair; break;
    case Outcome::Repaired: ++totals.repaired; break;
    case Outcome::NotRepaired: ++totals.notRepaired; break;
    case Outcome::NoAutoInc: ++totals.noAutoInc; break;
    case Outcome::Failed: ++totals.failed; break;
    }
}

}  // namespace

Totals RunTables(const std::vector<WalkItem>& items, const RunSettings& settings, TTable& table, Report& report,
                 Progress& progress, std::ostream& out)
{
    Totals totals;
    TableRun run(settings, table);
    for (std::size_t done = 0; done < items.size(); ++done) {
        if (os::InterruptRequested()) {
            totals.interrupted = true;
            break;
        }
        const WalkItem& item = items[done];
        progress.Show(done, items.size(), item.path);
        std::optional<TableLine> line;
        if (item.listingFailure) {
            line.emplace();
            line->path = item.path;
            line->folder = true;
            line->message = "The folder cannot be listed: " + *item.listingFailure + ".";
        } else {
            if (const std::optional<TableLine> note = run.EnterFolderOf(item.path)) {
                if (settings.outputIsTerminal)
                    progress.Clear();
                report.FolderNote(*note);
            }
            try {
                line = run.Examine(item.path);
            } catch (const EEnvironmentFailed& failure) {
                totals.stoppedBy = failure.Message();
                break;
            }
        }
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
        if (!out) {
            totals.stoppedBy = "The report could not be written.";
            break;
        }
    }
    return totals;
}

}  // namespace ordwell::cli
