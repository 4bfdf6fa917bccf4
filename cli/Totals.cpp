/*
 * Tallies report lines by outcome and by index result, then combines the tallies with the run's
 * own failures into one exit status.
 */
#include "cli/Totals.h"

#include "cli/ExitCodes.h"


namespace ordwell::cli {

void Totals::Count(const TableLine& line)
{
    // Counted besides the outcome, so one line can raise both tallies.
    if (IndexNotOk(line))
        ++indexNotOk;
    if (line.indexRebuild)
        ++indexes[static_cast<std::size_t>(*line.indexRebuild)];
    ++lines[static_cast<std::size_t>(line.outcome)];
}

std::size_t Totals::Tables() const
{
    std::size_t tables = 0;
    for (const OutcomeRow& row : kOutcomes)
        if (row.table)
            tables += Of(row.outcome);
    return tables;
}

int ExitCodeOf(const Totals& totals)
{
    int code = kExitOk;
    // Bits are combined, not added: three lines with one outcome give the same status as one.
    for (const OutcomeRow& row : kOutcomes)
        if (totals.Of(row.outcome) > 0)
            code |= row.exitBit;
    for (const IndexOutcomeRow& row : kIndexOutcomes)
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
