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

}  // namespace

std::optional<TableLine> TableExaminer::EnterFolderOf(const FolderTables& tables, const os::PathAt& table)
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

bool TableExaminer::Examine(const os::PathAt& path, TableLine& line)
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
        line.message = "The link could not be followed: " + SystemErrorText(error) + ".";
        return true;
    }
    // Examined and written as the file the link led to, with that file's
    // companions, whatever the link leads to later.
    const std::shared_ptr<const FolderFiles> linkFolder = std::exchange(folder_, std::make_shared<FolderFiles>(*target));
    const bool done = Examine(*target, line);
    folder_ = linkFolder;
    line.path = link.path;
    return done;
}

ExamineRules TableExaminer::Rules() const
{
    return {CounterSource::Engine, settings_.lastOnly ? Comparison::LastRecord : Comparison::Highest,
            settings_.checkIndex ? &*folder_ : nullptr};
}

void TableExaminer::Describe(TableExamination& examined, TableLine& line)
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

void TableExaminer::Repair(const os::PathAt& path, const TableExamination& examined, TableLine& line)
{
    line.outcome = Outcome::NotRepaired;
    // Where the exclusive open is the authority, the lock file is only a
    // note; where the writer is let past what it cannot see, the lock file
    // is all there is to go by.
    const bool lockFileSpeaks = settings_.writeRules.allowNetwork && !settings_.ignoreLockFiles;
    if (lockFileSpeaks && line.lockFile) {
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
    if (!LogIntent(line, examined))
        return;
    bool leaseBroken = false;
    try {
        // The writer looks for the lock file again, by the table's name,
        // right before the write and once it is on the disk.
        const TableRepair repair = RepairTable(path, examined, {settings_.writeRules, lockFileSpeaks});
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
            if (repair.lockFile) {
                line.lockFile = repair.lockFile;
                line.message = LockFileRefusal(*repair.lockFile, line.mount.value_or(os::MountKind::Unknown));
            }
            break;
        case HeaderWriteResult::Contested:
            line.outcome = Outcome::Contested;
            line.message = repair.failure;
            if (repair.lockFile)
                line.lockFile = repair.lockFile;
            break;
        }
    } catch (const ETableFailed& failure) {
        line.message = WithHint(failure.Message(), Hint(path, failure.Problem(), Step::Writing));
    }
    LogResult(line, examined, leaseBroken);
}

bool TableExaminer::LogIntent(TableLine& line, const TableExamination& examined)
{
    if (!settings_.log)
        return true;
    try {
        settings_.log->Intend(line, examined.checked.file, examined.target);
        return true;
    } catch (const os::Error& error) {
        const std::string reason = SystemErrorText(error);
        line.message = "Not written: the change log could not record the change first: " + reason + ".";
        logFailure_ = LogWriteFailure(settings_.log->Path(), reason, line.path, true);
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
        logFailure_ = LogWriteFailure(settings_.log->Path(), SystemErrorText(error), line.path, false);
    }
}

std::string TableExaminer::Hint(const os::PathAt& path, TableProblem problem, Step step) const
{
    return HintFor(problem, step, problem == TableProblem::Busy ? os::FileHolders(path) : std::vector<os::Holder>(),
                   settings_.passwords ? settings_.passwords->Given() : 0);
}

void TableExaminer::Failed(const os::PathAt& path, const ETableFailed& failure, TableLine& line) const
{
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
