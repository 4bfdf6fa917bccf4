#pragma once

#include "cli/Arguments.h"
#include "cli/TableLine.h"
#include "cli/Totals.h"

#include <memory>
#include <ostream>

namespace ordwell::cli {

// The report on standard output, in one of its forms: a line per table as it
// is done, then a summary.
class Report {
public:
    virtual ~Report() = default;
    virtual void Line(const TableLine& line) = 0;
    // A folder's lock files: a line of the JSON form only, which the others
    // leave out, being one line per table.
    virtual void FolderNote(const TableLine&) {}
    // exitCode: the status the program returns.
    virtual void Summary(const Totals& totals, int exitCode) = 0;
};

std::unique_ptr<Report> MakeReport(Format format, std::ostream& out);

// The report with only the lines whose outcome is a problem (OutcomeRow), so
// that what is left asks for someone's attention.
std::unique_ptr<Report> ProblemsOnly(std::unique_ptr<Report> report);

}  // namespace ordwell::cli
