/*
 * Lets scan tests compare a whole run at once: rows are recorded into the outcome as the scan
 * reports them, so those reported before a failure survive beside its message.
 */
#include "tests/repair/ScanTesting.h"

#include "platform/Exceptions.h"

namespace ordwell {

void PrintTo(ScanResult result, std::ostream* out)
{
    switch (result) {
    case ScanResult::Ok: *out << "Ok"; return;
    case ScanResult::Fixed: *out << "Fixed"; return;
    case ScanResult::Error: *out << "Error"; return;
    }
    *out << "ScanResult(" << static_cast<int>(result) << ")";
}

}  // namespace ordwell

namespace ordwell::test {

ScanOutcome ScanToTheEnd(const std::string& folder)
{
    ScanOutcome outcome;
    try {
        TTable table;
        ScanAndRepair(folder, table, outcome.rows);
    } catch (const Exception& e) {
        outcome.failure = e.Message();
    }
    return outcome;
}

RowResults RecordedRows::Results() const
{
    RowResults results;
    // A name reported twice keeps the result of its later row.
    for (const Row& row : rows)
        results[row.name] = row.result;
    return results;
}

}  // namespace ordwell::test
