#include "bench/PeakMemory.h"

#include "bench/Cases.h"
#include "bench/ProcessStats.h"
#include "bench/Workload.h"

#include <iostream>
#include <string>

namespace ordwell::bench {
namespace {

constexpr char kPeakOption[] = "--peak-resident-of";

}  // namespace

PeakMemory MeasurePeakMemory()
{
    const Workload& work = TheWorkload();
    PeakMemory peaks {NumberFromChild({kPeakOption, "nothing"}), NumberFromChild({kPeakOption, "folder", work.Folder()}),
                      NumberFromChild({kPeakOption, "table", work.LargeTable(Layout::ScatteredKeyed)}),
                      NumberFromChild({kPeakOption, "cli", work.Tree()}), std::nullopt};
    if (work.HasWideTree())
        peaks.cliWideTree = NumberFromChild({kPeakOption, "cli", work.WideTree()});
    return peaks;
}

bool RanAsPeakChild(int argc, char** argv)
{
    if (argc < 3 || argv[1] != std::string(kPeakOption))
        return false;
    const std::string job = argv[2];
    if (job == "cli" && argc == 4) {
        // Started from this small process: a program started from a large
        // one is charged with the large one's size.
        // Some of the tables are keyed but have no index: a problem left.
        std::cout << RunProgram(ORDWELL_BUILT_CLI, {"check", "-r", "--quiet", argv[3]}, {0, 4}).peakKiB << '\n';
        return true;
    }
    if (job == "folder" && argc == 4)
        ScanFolder(argv[3]);
    else if (job == "table" && argc == 4)
        ValueComparedIn(argv[3], Comparison::Highest);
    else if (job != "nothing")
        throw std::invalid_argument("unknown job " + job);
    std::cout << PeakResidentKiB() << '\n';
    return true;
}

}  // namespace ordwell::bench
