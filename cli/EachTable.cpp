#include "cli/EachTable.h"

#include "cli/ChangeLog.h"
#include "cli/Hints.h"
#include "cli/LockFiles.h"
#include "cli/Progress.h"
#include "cli/Report.h"
#include "cli/TableLine.h"
#include "os/Error.h"
#include "os/File.h"
#include "os/FileHolders.h"
#include "os/Interrupts.h"
#include "os/Paths.h"
#include "os/StandardStreams.h"
#include "platform/FolderFiles.h"
#include "platform/SystemError.h"
#include "repair/RepairTable.h"
#include "repair/TableFailure.h"

namespace ordwell::cli {
namespace {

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

// One table at a time: examined, repaired where the command says so, its
// change logged, its line filled.
class TableExaminer {
public:
    TableExaminer(const TableSettings& settings, TTable& table) : settings_(settings), table_(table) {}

    // The files of this table's folder, from the walk's listing, or listed
    // here for a table named by itself unless its folder was the last one's
    // too; a folder entered anew may have a line of its own.
    std::optional<TableLine> EnterFolderOf(const FolderTables& tables, const os::PathAt& table)
    {
        if (tables.files) {
            if (folder_ == tables.files)
                return std::nullopt;
            folder_ = tables.files;
        } else {
            if (folder_ && folder_->Folder() == std::string_view(table.path).substr(0, os::NameStart(table.path)))
                return std::nullopt;
            folder_ = std::make_shared<const FolderFiles>(table);
        }
        return FolderLockNote(*folder_);
    }

    // Fills the emptied line for one table of the folder entered last; false
    // when an interruption cut its examination short, so that it counts as
    // not done.
    bool Examine(const os::PathAt& path, TableLine& line)
    {
        line.path = path.path;
        line.lockFile = TableLockFile(*folder_, path.name);
        TableExamination examined;
        try {
            examined = ExamineTable(table_, path, Rules());
        } catch (const ETableFailed& failure) {
            if (os::InterruptRequested())
                return false;  // a prompt given up on the interruption
            Failed(path, failure, line);
            return true;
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
        return true;
    }

    // Why the last write could not be recorded in the log, if it could not.
    const std::optional<std::string>& LogFailure() const { return logFailure_; }

private:
    ExamineRules Rules() const
    {
        return {CounterSource::Engine, settings_.lastOnly ? Comparison::LastRecord : Comparison::Highest,
                settings_.checkIndex ? &*folder_ : nullptr};
    }

    // Takes the index's problems from the examination, which needs them no more.
    static void Describe(TableExamination& examined, TableLine& line)
    {
        line.version = examined.version;
        line.encrypted = examined.encrypted;
        line.mount = examined.mount;
        if (examined.index) {
            line.index = examined.index->verdict;
            line.indexProblems = std::move(examined.index->problems);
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

    void Repair(const os::PathAt& path, const TableExamination& examined, TableLine& line)
    {
        line.outcome = Outcome::NotRepaired;
        // Where the exclusive open is the authority, the lock file is only a
        // note; where the writer is let past what it cannot see, the lock file
        // is all there is to go by.
        if (settings_.writeRules.allowNetwork && line.lockFile && !settings_.ignoreLockFiles) {
            // Looked at afresh: the examination's answer may be one kept for
            // the device, which another file system may have taken over since.
            os::MountKind mount;
            try {
                mount = os::MountNow(path);
            } catch (const os::Error& error) {
                line.message = "Not written: the file system that holds the table could not be asked what it is: "
                               + SystemErrorText(error) + ".";
                return;
            }
            line.mount = mount;
            if (!os::ExclusiveKeepsOthersOut(mount)) {
                line.message = LockFileRefusal(*line.lockFile, mount);
                return;
            }
        }
        try {
            const TableRepair repair = RepairTable(path, examined, settings_.writeRules);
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
            case HeaderWriteResult::Contested:
                // Written, but what the counter holds now is not known.
                line.outcome = Outcome::Failed;
                line.message = repair.failure;
                break;
            }
            if (repair.result == HeaderWriteResult::Raised || repair.result == HeaderWriteResult::Contested)
                Log(line, examined);
        } catch (const ETableFailed& failure) {
            line.message = WithHint(failure.Message(), Hint(path, failure.Problem()));
        }
    }

    void Log(const TableLine& line, const TableExamination& examined)
    {
        if (!settings_.log)
            return;
        try {
            settings_.log->Record(line, examined.checked.file, examined.target);
        } catch (const os::Error& error) {
            logFailure_ = "The change log could not be written: " + SystemErrorText(error) + ".";
        }
    }

    std::string Hint(const os::PathAt& path, TableProblem problem) const
    {
        return HintFor(problem, settings_.command,
                       problem == TableProblem::Busy ? os::FileHolders(path) : std::vector<os::Holder>());
    }

    // A table that could not be examined.
    void Failed(const os::PathAt& path, const ETableFailed& failure, TableLine& line) const
    {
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

    const TableSettings& settings_;
    TTable& table_;
    std::shared_ptr<const FolderFiles> folder_;  // the last table's
    std::optional<std::string> logFailure_;
};

// The walk's tables, each examined, counted and reported in turn, until the
// run must stop.
class Pass {
public:
    Pass(const TableSettings& settings, TTable& table, Report& report, Progress& progress, std::ostream& out)
        : settings_(settings), examiner_(settings, table), report_(report), progress_(progress), out_(out)
    {
    }

    // The tables of one folder, or its line when it could not be listed;
    // false when the run must stop.
    bool Folder(const FolderTables& tables)
    {
        if (tables.listingFailure)
            UnlistedFolder(tables);
        else
            Tables(tables);
        return !totals_.interrupted && !totals_.stoppedBy;
    }

    Totals Finish(bool walkInterrupted)
    {
        totals_.interrupted = totals_.interrupted || walkInterrupted;
        return totals_;
    }

private:
    void UnlistedFolder(const FolderTables& tables)
    {
        ++found_;
        if (Interrupted())
            return;
        progress_.Show(done_++, found_, tables.pathPart);
        line_.Clear();
        line_.path = tables.pathPart;
        line_.folder = true;
        line_.message = WithHint("The folder cannot be listed: " + *tables.listingFailure + ".",
                                 FolderHint(tables.listingRefusal));
        CountAndReport();
    }

    void Tables(const FolderTables& tables)
    {
        found_ += tables.names.size();
        for (const std::string& name : tables.names) {
            if (Interrupted())
                return;
            Table(tables, name);
            if (totals_.interrupted || totals_.stoppedBy)
                return;
        }
    }

    void Table(const FolderTables& tables, const std::string& name)
    {
        path_.folder = tables.folder;
        path_.name = name;
        path_.path.assign(tables.pathPart).append(name);
        progress_.Show(done_++, found_, path_.path);
        line_.Clear();
        if (const std::optional<TableLine> note = examiner_.EnterFolderOf(tables, path_)) {
            MakeWayForALine();
            report_.FolderNote(*note);
        }
        try {
            if (!examiner_.Examine(path_, line_)) {
                totals_.interrupted = true;
                return;
            }
        } catch (const EEnvironmentFailed& failure) {
            const std::string hint = EngineHint(failure);
            totals_.stoppedBy = hint.empty() ? failure.Message() : failure.Message() + "; " + hint;
            return;
        }
        CountAndReport();
    }

    // The line, counted and reported; the totals say when the run must stop
    // after it.
    void CountAndReport()
    {
        totals_.Count(line_);
        MakeWayForALine();
        report_.Line(line_);
        // A repair's line is its record of what changed: out before the next.
        if (settings_.command == Command::Repair)
            out_.flush();
        if (!out_) {
            if (os::StandardOutputReaderGone())
                totals_.interrupted = true;
            else
                totals_.stoppedBy = "The report could not be written.";
            return;
        }
        // What was not recorded must not be followed by more changes.
        if (examiner_.LogFailure())
            totals_.stoppedBy = examiner_.LogFailure();
    }

    void MakeWayForALine()
    {
        if (settings_.outputIsTerminal)
            progress_.Clear();
    }

    bool Interrupted()
    {
        if (os::InterruptRequested())
            totals_.interrupted = true;
        return totals_.interrupted;
    }

    const TableSettings& settings_;
    TableExaminer examiner_;
    Report& report_;
    Progress& progress_;
    std::ostream& out_;
    Totals totals_;
    std::size_t done_ = 0;
    std::size_t found_ = 0;
    TableLine line_;  // each table's in turn
    os::PathAt path_ {std::string {}};  // each table's in turn, its texts keeping their room
};

}  // namespace

Totals ExamineEachTable(TableWalk& walk, const TableSettings& settings, TTable& table, Report& report,
                        Progress& progress, std::ostream& out)
{
    Pass pass(settings, table, report, progress, out);
    // Each folder's tables are done before the next folder is entered.
    for (std::optional<FolderTables> tables = walk.Next(); tables; tables = walk.Next())
        if (!pass.Folder(*tables))
            break;
    return pass.Finish(walk.Interrupted());
}

}  // namespace ordwell::cli
