#pragma once

#include "cli/Arguments.h"
#include "cli/TableWalk.h"
#include "cli/Totals.h"

#include "os/File.h"

namespace ordwell {
class TTable;
}

namespace ordwell::cli {

class ChangeLog;
class Progress;
class Report;

// What the command line asks of each table.
struct TableSettings {
    Command command;
    bool lastOnly;
    bool checkIndex;  // hold each keyed table's primary index against it
    os::ExclusiveRules writeRules;  // what repair may write without knowing that nobody else has a table open
    bool ignoreLockFiles;  // let repair write on a network mount beside a table's lock file
    bool outputIsTerminal;  // the progress line must make way for report lines
    ChangeLog* log = nullptr;  // where each write is recorded
};

// Examines each table of the walk as it finds them, folder by folder, repairs
// where the command says so, and reports each as it is done. Stops before the
// next table when an interruption is requested, when the engine cannot start,
// when a write cannot be recorded in the log, or when the report can no
// longer be written, and the totals say why. A reader of the report that has
// gone away ends the run as an interruption does.
Totals ExamineEachTable(TableWalk& walk, const TableSettings& settings, TTable& table, Report& report,
                        Progress& progress, std::ostream& out);

}  // namespace ordwell::cli
