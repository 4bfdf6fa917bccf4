/*
 * Wraps another report and hands on only the table lines that ask for attention, owning the
 * wrapped report for its lifetime.
 */
#include "cli/Report.h"

namespace ordwell::cli {
namespace {

class ProblemsOnlyReport : public Report {
public:
    explicit ProblemsOnlyReport(std::unique_ptr<Report> report) : report_(std::move(report)) {}

    void Line(const TableLine& line) override
    {
        if (AsksForAttention(line))
            report_->Line(line);
    }

    // Totals and exit code pass unchanged, whatever lines were held back.
    void Summary(const Totals& totals, int exitCode) override { report_->Summary(totals, exitCode); }

private:
    std::unique_ptr<Report> report_;
};

}  // namespace

std::unique_ptr<Report> ProblemsOnly(std::unique_ptr<Report> report)
{
    return std::make_unique<ProblemsOnlyReport>(std::move(report));
}

}  // namespace ordwell::cli
