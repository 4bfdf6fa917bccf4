#pragma once

#include "cli/Arguments.h"
#include "cli/Hints.h"
#include "cli/TableLine.h"
#include "cli/TableWalk.h"
#include "os/File.h"
#include "platform/FolderFiles.h"
#include "repair/ExamineTable.h"
#include "repair/TableFailure.h"

#include <memory>
#include <optional>
#include <string>

namespace ordwell {
class TTable;
}

namespace ordwell::cli {

class ChangeLog;
class PasswordSource;

// What the command line asks of each table.
struct TableSettings {
    Command command;
    bool lastOnly;
    bool checkIndex;  // hold each keyed table's primary index against it
    bool rebuildIndex;  // repair also makes anew each index found not ok
    bool followLinks;  // a link to a table is examined as what it leads to
    os::ExclusiveRules writeRules;  // what repair may write without knowing that nobody else has a table open
    bool ignoreLockFiles;  // let repair write on a network mount beside a table's lock file
    bool outputIsTerminal;  // the progress line must make way for report lines
    ChangeLog* log = nullptr;  // where each write is recorded
    const PasswordSource* passwords = nullptr;  // what encrypted tables are asked with
};

// One table at a time: examined, repaired where the command says so, its
// change logged, its line filled.
class TableExaminer {
public:
    TableExaminer(const TableSettings& settings, TTable& table) : settings_(settings), table_(table) {}

    // The files of this table's folder, from the walk's listing, or listed
    // here for a table named by itself unless its folder was the last one's
    // too; a folder entered anew may have a line of its own.
    std::optional<TableLine> EnterFolderOf(const FolderTables& tables, const os::PathAt& table);

    // Fills the emptied line for one table of the folder entered last; false
    // when an interruption cut its examination short, so that it counts as
    // not done.
    bool Examine(const os::PathAt& path, TableLine& line);
    // The same for a link to a table: not followed unless the settings say
    // so, and then once, the table held by what it led to.
    bool ExamineLink(const os::PathAt& link, TableLine& line);

    // Why the last write could not be recorded in the log, if it could not.
    const std::optional<std::string>& LogFailure() const { return logFailure_; }

private:
    ExamineRules Rules() const;
    // Takes the index's problems from the examination, which needs them no more.
    static void Describe(TableExamination& examined, TableLine& line);
    void Repair(const os::PathAt& path, const TableExamination& examined, TableLine& line);
    // Where the table's lock file stops a write on a mount on which the
    // exclusive open cannot keep other computers out: why, for the line.
    std::optional<std::string> LockFileStops(const os::PathAt& path, TableLine& line) const;
    // What every write of this run must pass: the exclusive open's rules, and
    // whether a lock file stops it (only where the writer is let past what it
    // cannot see, and not told to ignore lock files).
    WriteGuards Guards() const;
    // Makes the index of a table whose counter is as it should be anew.
    void RebuildIndexOf(const os::PathAt& path, const TableExamination& examined, TableLine& line);
    // Whether the change about to be made is on record, when there is a log;
    // else the line says why the table is not written.
    bool LogIntent(TableLine& line, const TableExamination& examined);
    void LogResult(const TableLine& line, const TableExamination& examined, bool leaseBroken);
    bool LogIndexIntent(TableLine& line, const TableExamination& examined, const std::string& indexName);
    void LogIndexResult(const TableLine& line, const TableExamination& examined, const std::string& indexName,
                        bool leaseBroken);
    // Records why the run must stop after this table: the log could not
    // record a change, before it was made or after.
    void LogFailed(const os::Error& error, const std::string& table, bool beforeTheWrite);
    std::string Hint(const os::PathAt& path, TableProblem problem, Step step) const;
    // A table that could not be examined.
    void Failed(const os::PathAt& path, const ETableFailed& failure, TableLine& line) const;

    const TableSettings& settings_;
    TTable& table_;
    std::shared_ptr<const FolderFiles> folder_;  // the last table's
    std::optional<std::string> logFailure_;
};

}  // namespace ordwell::cli
