/*
 * Examines one table at a time and, under repair, raises its counter and rebuilds its index,
 * putting what happened into the caller's line. EnterFolderOf must come first, because Examine
 * reads the folder it leaves in folder_. Both kinds of write take the same path: the lock file is
 * checked, the intent logged, the write made and the result logged. Once the log fails,
 * logFailure_ holds the reason, which blocks a following index rebuild and is there for the caller
 * to read.
 */
#include "cli/TableExaminer.h"

#include "cli/ChangeLog.h"
#include "cli/Hints.h"
#include "cli/LockFiles.h"
#include "cli/Passwords.h"
#include "os/Error.h"
#include "os/FileHolders.h"
#include "os/Interrupts.h"
#include "os/MountKind.h"
#include "os/Paths.h"
#include "platform/SystemError.h"
#include "repair/RebuildIndex.h"
#include "repair/RepairTable.h"

#include <utility>

namespace ordwell::cli {
namespace {

// A folder as the report names it: the part of its tables' paths before
// their names, without the separator that ends it unless that is all there
// is to it; "." for the current folder.
std::string FolderName(const std::string& part)
{
    if (part.empty())
        return ".";
    // The part is not empty here, so taking one character off cannot underflow.
    const std::string_view rest = std::string_view(part).substr(0, part.size() - 1);
    // "data/" becomes "data". "/" stays, since nothing would be left, and so does "C:/", because
    // "C:" alone means the current folder of that drive. "a//" stays whole too, as what is left
    // would still end in a separator.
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
    // Lock files in a folder are a note, not a failure, so the line must not keep the outcome an
    // emptied line has.
    line.outcome = Outcome::Ok;
    line.lockFiles = std::move(lockFiles);
    line.message = "Paradox programs share this folder, or did until one of them stopped without closing.";
    return line;
}

// Whether repair --rebuild-index makes the index of this line's table anew.
bool IndexToRebuild(const TableLine& line)
{
    // A table whose examination gave no index verdict is passed over: no verdict is not the same
    // as a bad one.
    return line.index && *line.index != TIndexVerdict::Ok;
}

// Whether the counter is as it should be, so that the table may be written
// further: a table whose counter could not be repaired is left as it is.
bool CounterSettled(Outcome outcome)
{
    // Ok also covers a counter that another program raised first, and NoAutoInc a table with no
    // counter to settle.
    return outcome == Outcome::Ok || outcome == Outcome::Repaired || outcome == Outcome::NoAutoInc;
}

}  // namespace

std::optional<TableLine> TableExaminer::EnterFolderOf(const FolderTables& tables, const os::PathAt& table)
{
    // Tables of one walked folder share one listing, so comparing pointers tells whether the
    // folder is new. A table named by itself has no listing, so its path up to the name is
    // compared with the folder held: for "data/a.db" that is "data/". Nothing is returned both for
    // the same folder and for a new one without lock files.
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

bool TableExaminer::Examine(const os::PathAt& path, TableLine& line)
{
    line.path = path.path;
    // Needs folder_ to be set. Looked up before the examination, so that the line names the lock
    // file even when the table cannot be examined.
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
    // Runs after the counter's repair because RebuildIndexOf judges by the outcome that left. If
    // the counter was raised but its result could not be logged, the index is not touched.
    if (settings_.rebuildIndex && IndexToRebuild(line) && !logFailure_)
        RebuildIndexOf(path, examined, line);
    return true;
}

bool TableExaminer::ExamineLink(const os::PathAt& link, TableLine& line)
{
    line.path = link.path;
    if (!settings_.followLinks) {
        line.outcome = Outcome::Skipped;
        line.message = "a link, not followed; --follow to include it";
        return true;
    }
    std::optional<os::PathAt> target;
    try {
        target = os::LinkTarget(link);
    } catch (const os::Error& error) {
        // The outcome is left as TableLine::Clear set it, which is Failed.
        line.message = "The link could not be followed: " + SystemErrorText(error) + ".";
        return true;
    }
    // Examined and written as the file the link led to, with that file's
    // companions, whatever the link leads to later.
    const std::shared_ptr<const FolderFiles> linkFolder = std::exchange(folder_, std::make_shared<FolderFiles>(*target));
    const bool done = Examine(*target, line);
    folder_ = linkFolder;
    // Examine put the target's path in the line, and the log calls it made saw that path. The
    // report gets the link's.
    line.path = link.path;
    return done;
}

ExamineRules TableExaminer::Rules() const
{
    // A null folder leaves the index out of the examination. The pointer is borrowed from folder_,
    // so the rules must not be used after folder_ changes.
    return {CounterSource::Engine, settings_.lastOnly ? Comparison::LastRecord : Comparison::Highest,
            settings_.checkIndex ? &*folder_ : nullptr};
}

void TableExaminer::Describe(TableExamination& examined, TableLine& line)
{
    line.version = examined.version;
    line.encrypted = examined.encrypted;
    line.mount = examined.mount;
    // Done before the early return below, so that a table without an autoincrement field still
    // reports its index.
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

std::optional<std::string> TableExaminer::LockFileStops(const os::PathAt& path, TableLine& line) const
{
    // Where the exclusive open is the authority, the lock file is only a
    // note; where the writer is let past what it cannot see, the lock file
    // is all there is to go by.
    if (!Guards().lockFile || !line.lockFile)
        return std::nullopt;
    // Looked at afresh: the examination's answer may be one kept for the
    // device, which another file system may have taken over since.
    os::MountKind mount;
    try {
        mount = os::MountNow(path);
    } catch (const os::Error& error) {
        // A mount that cannot be identified counts as a reason to refuse, not as leave to write.
        return "The file system that holds the table could not be asked what it is, so nothing was written: "
               + SystemErrorText(error) + ".";
    }
    // The line then shows the mount this decision rested on, not the one from the examination.
    line.mount = mount;
    if (os::ExclusiveKeepsOthersOut(mount))
        return std::nullopt;
    return LockFileRefusal(*line.lockFile, mount);
}

WriteGuards TableExaminer::Guards() const
{
    // LockFileStops and both writers take their guards from here, so the check beforehand and the
    // one at the write follow the same rule. With allowNetwork set and ignoreLockFiles not, a lock
    // file counts; in the other combinations it does not.
    return {settings_.writeRules, settings_.writeRules.allowNetwork && !settings_.ignoreLockFiles};
}

void TableExaminer::Repair(const os::PathAt& path, const TableExamination& examined, TableLine& line)
{
    line.outcome = Outcome::NotRepaired;
    // Comes before the log, so a write refused here leaves no intent behind.
    if (std::optional<std::string> refusal = LockFileStops(path, line)) {
        line.message = std::move(*refusal);
        return;
    }
    // No record, no write: LogIntent has already put the reason in the line.
    if (!LogIntent(line, examined))
        return;
    bool leaseBroken = false;
    try {
        // The writer looks for the lock file again, by the table's name,
        // right before the write and once it is on the disk.
        const TableRepair repair = RepairTable(path, examined, Guards());
        leaseBroken = repair.leaseBroken;
        line.counter = repair.oldCounter;
        line.newCounter = repair.newCounter;
        switch (repair.result) {
        case HeaderWriteResult::Raised: line.outcome = Outcome::Repaired; break;
        case HeaderWriteResult::AlreadyHigh:
            line.outcome = Outcome::Ok;
            line.newCounter.reset();
            line.message = "Another program raised the counter meanwhile.";
            break;
        case HeaderWriteResult::Failed:
            line.message = repair.failure;
            // The writer met a lock file, so the refusal that names it replaces the general
            // failure text.
            if (repair.lockFile) {
                line.lockFile = repair.lockFile;
                line.message = LockFileRefusal(*repair.lockFile, line.mount.value_or(os::MountKind::Unknown));
            }
            break;
        case HeaderWriteResult::Contested:
            line.outcome = Outcome::Contested;
            line.message = repair.failure;
            // Here the lock file is only noted; the message stays the writer's own account.
            if (repair.lockFile)
                line.lockFile = repair.lockFile;
            break;
        }
    } catch (const ETableFailed& failure) {
        line.message = WithHint(failure.Message(), Hint(path, failure.Problem(), Step::Writing));
    }
    LogResult(line, examined, leaseBroken);
}

void TableExaminer::RebuildIndexOf(const os::PathAt& path, const TableExamination& examined, TableLine& line)
{
    // Refused stands for the two early returns below. From the logging on it is Failed, so a log
    // error or a thrown failure needs no outcome of its own.
    line.indexRebuild = IndexOutcome::Refused;
    if (!CounterSettled(line.outcome)) {
        line.indexMessage = "The table's counter could not be set right first, and a table is not written further "
                            "after that; run the repair again.";
        return;
    }
    // Asked again even after a counter repair, since the mount may have changed; for a table that
    // needed no repair this is the first check.
    if (std::optional<std::string> refusal = LockFileStops(path, line)) {
        line.indexMessage = std::move(*refusal);
        return;
    }
    const std::string indexName = IndexNameOf(path, *folder_);
    line.indexRebuild = IndexOutcome::Failed;
    if (!LogIndexIntent(line, examined, indexName))
        return;
    bool leaseBroken = false;
    // The result is logged under the name the rebuild reports, or under the intended one if it
    // throws first.
    std::string loggedName = indexName;
    try {
        IndexRebuild rebuild =
            RebuildIndex(table_, path, examined.checked.file, *folder_, Guards());
        leaseBroken = rebuild.leaseBroken;
        loggedName = rebuild.indexName;
        if (!rebuild.keptName.empty())
            line.keptIndex = std::move(rebuild.keptName);
        line.indexMessage = std::move(rebuild.message);
        switch (rebuild.result) {
        case IndexRebuildResult::Rebuilt: line.indexRebuild = IndexOutcome::Rebuilt; break;
        case IndexRebuildResult::AlreadyOk: line.indexRebuild = IndexOutcome::AlreadyOk; break;
        case IndexRebuildResult::Contested: line.indexRebuild = IndexOutcome::Contested; break;
        case IndexRebuildResult::Refused: line.indexRebuild = IndexOutcome::Refused; break;
        case IndexRebuildResult::Failed: line.indexRebuild = IndexOutcome::Failed; break;
        }
        if (rebuild.lockFile) {
            line.lockFile = rebuild.lockFile;
            // Only a refusal is explained by the lock file; with other results the rebuild's own
            // message stays.
            if (rebuild.result == IndexRebuildResult::Refused)
                line.indexMessage = LockFileRefusal(*rebuild.lockFile, line.mount.value_or(os::MountKind::Unknown));
        }
    } catch (const ETableFailed& failure) {
        line.indexMessage = WithHint(failure.Message(), Hint(path, failure.Problem(), Step::Writing));
    }
    LogIndexResult(line, examined, loggedName, leaseBroken);
}

bool TableExaminer::LogIntent(TableLine& line, const TableExamination& examined)
{
    if (!settings_.log)
        return true;
    // Returning false keeps the caller from writing, and LogFailed keeps the reason beyond this
    // line.
    try {
        settings_.log->Intend(line, examined.checked.file, examined.target);
        return true;
    } catch (const os::Error& error) {
        line.message = "Not written: the change log could not record the change first: " + SystemErrorText(error) + ".";
        LogFailed(error, line.path, true);
        return false;
    }
}

void TableExaminer::LogResult(const TableLine& line, const TableExamination& examined, bool leaseBroken)
{
    if (!settings_.log)
        return;
    try {
        settings_.log->Record(line, examined.checked.file, examined.target, leaseBroken);
    } catch (const os::Error& error) {
        // The write has already been tried, so the line keeps its outcome and only logFailure_
        // tells of the lost record.
        LogFailed(error, line.path, false);
    }
}

bool TableExaminer::LogIndexIntent(TableLine& line, const TableExamination& examined, const std::string& indexName)
{
    if (!settings_.log)
        return true;
    try {
        settings_.log->IntendIndex(line, examined.checked.file, indexName);
        return true;
    } catch (const os::Error& error) {
        line.indexMessage = "The change log could not record the change first: " + SystemErrorText(error) + ".";
        LogFailed(error, line.path, true);
        return false;
    }
}

void TableExaminer::LogIndexResult(const TableLine& line, const TableExamination& examined,
                                   const std::string& indexName, bool leaseBroken)
{
    if (!settings_.log)
        return;
    try {
        settings_.log->RecordIndex(line, examined.checked.file, indexName, leaseBroken);
    } catch (const os::Error& error) {
        LogFailed(error, line.path, false);
    }
}

void TableExaminer::LogFailed(const os::Error& error, const std::string& table, bool beforeTheWrite)
{
    // Reads the log's path without a check, so call it only where settings_.log is known to be
    // set, as the four logging methods do.
    logFailure_ = LogWriteFailure(settings_.log->Path(), SystemErrorText(error), table, beforeTheWrite);
}

std::string TableExaminer::Hint(const os::PathAt& path, TableProblem problem, Step step) const
{
    // Holders are looked up only when the table is busy, and without a password source the count
    // given is 0.
    return HintFor(problem, step, problem == TableProblem::Busy ? os::FileHolders(path) : std::vector<os::Holder>(),
                   settings_.passwords ? settings_.passwords->Given() : 0);
}

void TableExaminer::Failed(const os::PathAt& path, const ETableFailed& failure, TableLine& line) const
{
    // Problems without a case keep the Failed outcome of the emptied line.
    switch (failure.Problem()) {
    case TableProblem::NeedsPassword:
        line.outcome = Outcome::NeedsPassword;
        line.encrypted = true;
        break;
    case TableProblem::NotATable: line.outcome = Outcome::NotParadox; break;
    default: break;
    }
    line.message = WithHint(failure.Message(), Hint(path, failure.Problem(), Step::Reading));
}

}  // namespace ordwell::cli
