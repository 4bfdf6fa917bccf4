#include "cli/Totals.h"

#include "cli/ExitCodes.h"

#include <numeric>

namespace ordwell::cli {

void Totals::Count(const TableLine& line)
{
    if (line.index && *line.index != TIndexVerdict::Ok)
        ++indexNotOk;
    ++lines[static_cast<std::size_t>(line.outcome)];
}

std::size_t Totals::Counted() const
{
    return std::accumulate(lines.begin(), lines.end(), std::size_t {0});
}

int ExitCodeOf(const Totals& totals)
{
    int code = kExitOk;
    for (const OutcomeRow& row : kOutcomes)
        if (totals.Of(row.outcome) > 0)
            code |= row.exitBit;
    if (totals.indexNotOk > 0)
        code |= kExitProblemsLeft;
    if (totals.stoppedBy || totals.reportUnwritten)
        code |= kExitOperational;
    if (totals.interrupted)
        code |= kExitInterrupted;
    return code;
}

}  // namespace ordwell::cli
