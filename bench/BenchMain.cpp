// Measures Ordwell's scan against the least I/O the same job needs, on the
// same files in the same run, then the peak memory of each job.
#include "bench/Cases.h"
#include "bench/MinimalReader.h"
#include "bench/PeakMemory.h"
#include "bench/Summary.h"

#include <benchmark/benchmark.h>

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    using namespace ordwell::bench;
    try {
        if (RanAsPeakChild(argc, argv) || RanAsMinimalReader(argc, argv))
            return 0;
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        RegisterCases();
        SummaryReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        reporter.PrintSummary(std::cout, Cases(), MeasurePeakMemory());
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
