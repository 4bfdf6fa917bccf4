#include "bench/Summary.h"

#include "bench/Workload.h"

#include <cstdio>

namespace ordwell::bench {
namespace {

std::string Duration(double seconds)
{
    char text[32];
    if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    return text;
}

std::string MiB(std::uint64_t kib)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib) / 1024);
    return text;
}

}  // namespace

void SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        const bool wanted = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
        if (run.error_occurred || !wanted || !run.counters.contains("per_table"))
            continue;
        results_[run.run_name.function_name] = {run.counters.at("per_table").value, run.counters.at("read_per_table").value};
    }
}

void SummaryReporter::PrintSummary(std::ostream& out, const std::vector<Case>& cases, const PeakMemory& peaks) const
{
    char line[160];
    std::snprintf(line, sizeof line, "\n%-30s %11s %11s %6s %12s %12s\n", "per table", "ordwell", "limit", "ratio",
                  "read ordwell", "read limit");
    out << line;
    for (const Case& job : cases) {
        const auto ours = results_.find("ordwell/" + job.key);
        const auto limit = results_.find("limit/" + job.key);
        if (ours == results_.end() || limit == results_.end())
            continue;
        std::snprintf(line, sizeof line, "%-30s %11s %11s %6.2f %12.0f %12.0f\n", job.title.c_str(),
                      Duration(ours->second.seconds).c_str(), Duration(limit->second.seconds).c_str(),
                      ours->second.seconds / limit->second.seconds, ours->second.bytes, limit->second.bytes);
        out << line;
    }
    out << "\nPeak resident size: " << MiB(peaks.atRest) << " for a process that does nothing, "
        << MiB(peaks.folderScan) << " for the folder scan, " << MiB(peaks.largeTable) << " for one large table, "
        << MiB(peaks.cliTree) << " for ordwell-cli check -r over " << kTreeTables << " tables";
    if (peaks.cliWideTree)
        out << ", " << MiB(*peaks.cliWideTree) << " over " << kWideTreeTables << " tables";
    out << '\n';
}

}  // namespace ordwell::bench
