#pragma once

#include "bench/Cases.h"
#include "bench/PeakMemory.h"

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>

namespace ordwell::bench {

// The usual console table, and after it the short one: each case's time and
// bytes read per table beside those of the least I/O, with their ratio. With
// repetitions the medians are taken.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the output usually ends up in a file or a README.
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    void PrintSummary(std::ostream& out, const std::vector<Case>& cases, const PeakMemory& peaks) const;

private:
    struct PerTable {
        double seconds;
        double bytes;
    };
    std::map<std::string, PerTable> results_;
};

}  // namespace ordwell::bench
