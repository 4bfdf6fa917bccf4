#include "cli/EachTable.h"

#include "cli/Hints.h"
#include "cli/Progress.h"
#include "cli/Report.h"
#include "cli/TableExaminer.h"
#include "os/Interrupts.h"
#include "os/StandardStreams.h"

namespace ordwell::cli {
namespace {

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
        line_.outcome = Outcome::FolderUnlisted;
        line_.message = WithHint("The folder cannot be listed: " + *tables.listingFailure + ".",
                                 FolderHint(tables.listingRefusal, tables.given));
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
            const bool link = tables.links.contains(name);
            if (!(link ? examiner_.ExamineLink(path_, line_) : examiner_.Examine(path_, line_))) {
                totals_.interrupted = true;
                return;
            }
        } catch (const EEnvironmentFailed& failure) {
            totals_.stoppedBy = Stop {StopReason::Engine, WithHint(failure.Message(), EngineHint(failure))};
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
                totals_.stoppedBy = Stop {StopReason::Report, ReportFailure()};
            return;
        }
        // What was not recorded must not be followed by more changes.
        if (examiner_.LogFailure())
            totals_.stoppedBy = Stop {StopReason::Log, *examiner_.LogFailure()};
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
