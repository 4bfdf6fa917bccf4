#include "tests/cli/InterruptedRun.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

// Ctrl-C during a long repair run, delivered at a chosen moment: while the
// run holds a table for its write. The write completes, the run stops before
// the next table, and the tables done are reported.
namespace ordwell {
namespace {

constexpr int kTables = 5;
constexpr int kInterruptedAt = 2;  // counted from 1

std::string TableName(int number)
{
    return "table" + std::to_string(number) + ".db";
}

TEST(Interruption, DuringAWriteLetsItFinishAndStopsBeforeTheNextTable)
{
    test::ScratchDir folder;
    const std::filesystem::path from = test::CorpusDir() / "broken" / "zakazky_counter-0";
    for (int number = 1; number <= kTables; ++number) {
        test::CopyFile(from / "zakazky.db", folder.File(TableName(number)));
        test::CopyFile(from / "zakazky.PX", folder.File("table" + std::to_string(number) + ".PX"));
    }
    const auto before = test::TakeSnapshot(folder.Path());

    // Given with '/', which the report then joins the tables' names with.
    const std::string given = folder.Path().generic_string();

    const test::InterruptedRun run = test::RepairInterrupted(given, TableName(kInterruptedAt));

    EXPECT_EQ(run.exitCode, 1 | 32);
    std::map<std::string, std::int32_t> written;
    std::string report;
    for (int number = 1; number <= kInterruptedAt; ++number) {
        written[TableName(number)] = 3988;
        report += given + "/" + TableName(number) + ": repaired (counter 0, last 3988, highest 3988, new 3988)\n";
    }
    EXPECT_EQ(test::TakeSnapshot(folder.Path()), test::WithCounters(before, written));
    EXPECT_EQ(run.report, report + "2 tables: 2 repaired.\nInterrupted: the tables after these were not examined.\n");
}

}  // namespace
}  // namespace ordwell
