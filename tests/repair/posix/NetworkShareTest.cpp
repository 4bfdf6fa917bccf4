#include "repair/ScanRepair.h"
#include "tests/repair/ScanTesting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"
#include "tests/support/posix/FuseMount.h"

#include <gtest/gtest.h>

#include <cstring>

// The window on a FUSE mount, one of the file systems where this system cannot
// see whether other computers use a table: a table whose counter must be
// raised is not written there, its open for the write fails, and the scan ends
// in the error display; a table that needs nothing is shown as usual.
namespace ordwell {
namespace {

// Where the message names the table.
constexpr char kTable[] = "<table>";

struct ShareCase {
    const char* name;
    const char* table;  // in the corpus
    std::optional<ScanResult> result;
    std::optional<std::string> failure;
};

void PrintTo(const ShareCase& c, std::ostream* out) { *out << c.name; }

class OnAFuseMount : public testing::TestWithParam<ShareCase> {};

TEST_P(OnAFuseMount, TheWindowWritesNothing)
{
    const ShareCase& c = GetParam();
    test::ScratchDir scratch;
    const std::filesystem::path table = test::CorpusDir() / c.table;
    std::filesystem::create_directory(scratch.Path() / "served");
    std::filesystem::create_directory(scratch.Path() / "mounted");
    test::CopyFile(table, scratch.Path() / "served" / table.filename());
    const auto before = test::TakeSnapshot(scratch.Path() / "served");
    std::optional<test::FuseMount> mount;
    try {
        mount.emplace(scratch.File("served"), scratch.File("mounted"));
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << "This machine cannot mount a FUSE file system: " << e.what();
    }

    const test::ScanOutcome outcome = test::ScanToTheEnd(scratch.File("mounted"));

    std::optional<std::string> failure = c.failure;
    if (failure)
        failure->replace(failure->find(kTable), std::strlen(kTable),
                         scratch.File("mounted") + "/" + table.filename().string());
    EXPECT_EQ(outcome.failure, failure);
    EXPECT_EQ(outcome.rows.Results(), (test::RowResults {{table.filename().string(), c.result}}));
    EXPECT_EQ(test::TakeSnapshot(scratch.Path() / "served"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OnAFuseMount,
    testing::Values(ShareCase {"NeedingRepair", "broken/zakazky_counter-0/zakazky.db", std::nullopt,
                               "Cannot open file \"<table>\". The table lies on a network share, where its use by "
                               "other computers cannot be seen. Repair it on the server, or with ordwell-cli "
                               "--allow-network"},
                    ShareCase {"NeedingNothing", "pyparadox/test.db", ScanResult::Ok, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
