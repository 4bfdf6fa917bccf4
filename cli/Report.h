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
    // A folder's lock files, on a line before its first table's.
    virtual void FolderNote(const TableLine& line) { Line(line); }
    // exitCode: the status the program returns.
    virtual void Summary(const Totals& totals, int exitCode) = 0;
};

std::unique_ptr<Report> MakeReport(Format format, std::ostream& out);

// A message of several lines on one, as the report shows it: each line after
// the one before, after "; ".
std::string OneLine(const std::string& message);

// That the report could not be written, and why, where the system said why
// it refused standard output.
std::string ReportFailure();

// The report with only the lines that ask for someone's attention
// (AsksForAttention), and the summary.
std::unique_ptr<Report> ProblemsOnly(std::unique_ptr<Report> report);

}  // namespace ordwell::cli
