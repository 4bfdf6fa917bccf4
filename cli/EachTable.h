#pragma once

#include "cli/TableExaminer.h"
#include "cli/TableWalk.h"
#include "cli/Totals.h"

#include <ostream>

namespace ordwell {
class TTable;
}

namespace ordwell::cli {

class Progress;
class Report;

// Examines each table of the walk as it finds them, folder by folder, repairs
// where the command says so, and reports each as it is done. Stops before the
// next table when an interruption is requested, when the engine cannot start,
// when a write cannot be recorded in the log, or when the report can no
// longer be written, and the totals say why. A reader of the report that has
// gone away ends the run as an interruption does.
Totals ExamineEachTable(TableWalk& walk, const TableSettings& settings, TTable& table, Report& report,
                        Progress& progress, std::ostream& out);

}  // namespace ordwell::cli
