/*
 * Collects the per-table figures of the benchmarks as they are reported and prints them at the end
 * as one comparison. ReportRuns files each result under its function name; PrintSummary pairs the
 * names "ordwell/" and "limit/" plus a case's key, divides their times and sets the ratio against
 * the case's goal. All runs must therefore have been reported before the summary is printed. Cases
 * with one side missing are left out.
 */
#include "bench/Summary.h"

#include "bench/Workload.h"

#include <cstdio>
#include <map>
#include <string>

namespace ordwell::bench {
namespace {

// Switches units at one millisecond: 0.00234 gives "2.34 ms" and 0.0000125 gives "12.5 us".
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

// What the case is held to and whether it met it: "<= 2.00 yes".
std::string GoalText(const Goal& goal, double seconds, double ratio, const std::map<std::string, double>& ratios)
{
    char text[48];
    // The first goal that is set wins, in the order ratio, other case, time; zero or an empty name
    // means not set, and with none set the text is "-".
    if (goal.ratio > 0) {
        std::snprintf(text, sizeof text, "<= %.2f %s", goal.ratio, ratio <= goal.ratio ? "yes" : "no");
    } else if (!goal.asCase.empty()) {
        const auto other = ratios.find(goal.asCase);
        // The other case was not measured in this run, so the goal is named without a verdict.
        if (other == ratios.end())
            return "<= " + goal.asCase;
        std::snprintf(text, sizeof text, "<= %.2f %s", other->second, ratio <= other->second ? "yes" : "no");
    } else if (goal.seconds > 0) {
        std::snprintf(text, sizeof text, "<= %s %s", Duration(goal.seconds).c_str(), seconds <= goal.seconds ? "yes" : "no");
    } else {
        return "-";
    }
    return text;
}

}  // namespace

void SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Of the aggregates only the median is taken. A later result replaces an earlier one of
        // the same name, so a median reported after its single runs takes their place.
        const bool wanted = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
        if (run.error_occurred || !wanted || !run.counters.contains("per_table"))
            continue;
        results_[run.run_name.function_name] = {run.counters.at("per_table").value, run.counters.at("read_per_table").value};
    }
}

void SummaryReporter::PrintSummary(std::ostream& out, const std::vector<Case>& cases, const PeakMemory& peaks) const
{
    // All ratios are worked out before any row is printed, since a goal may name a case that
    // stands further down the list.
    std::map<std::string, double> ratios;
    for (const Case& job : cases) {
        const auto ours = results_.find("ordwell/" + job.key);
        const auto limit = results_.find("limit/" + job.key);
        if (ours != results_.end() && limit != results_.end())
            ratios[job.key] = ours->second.seconds / limit->second.seconds;
    }
    char line[200];
    std::snprintf(line, sizeof line, "\n%-32s %11s %11s %6s %-16s %12s %12s\n", "per table", "ordwell", "limit",
                  "ratio", "goal", "read ordwell", "read limit");
    out << line;
    for (const Case& job : cases) {
        const auto ratio = ratios.find(job.key);
        // A ratio exists only where both results do, so the two at() calls below cannot throw.
        if (ratio == ratios.end())
            continue;
        const PerTable& ours = results_.at("ordwell/" + job.key);
        const PerTable& limit = results_.at("limit/" + job.key);
        // The temporary strings live until the call has ended, so their c_str() pointers hold. The
        // columns need 107 characters at their set widths; a long title pushes the row wider, and
        // snprintf cuts it at the buffer's size.
        std::snprintf(line, sizeof line, "%-32s %11s %11s %6.2f %-16s %12.0f %12.0f\n", job.title.c_str(),
                      Duration(ours.seconds).c_str(), Duration(limit.seconds).c_str(), ratio->second,
                      GoalText(job.goal, ours.seconds, ratio->second, ratios).c_str(), ours.bytes, limit.bytes);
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
