#include "cli/CommandLine.h"
#include "tests/cli/CliTesting.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>

// A script may take the status from the JSON summary instead of the process:
// no summary it can read gives another status than the one returned.
namespace ordwell {
namespace {

// Takes every byte of the report, but says that they could not be passed on
// when flushed, as a stream does when the system refuses its writes.
class RefusedFlush : public std::stringbuf {
protected:
    int sync() override { return -1; }
};

TEST(ExitStatus, OfASummaryIsTheOneReturnedAlsoWhenTheReportCannotBeWritten)
{
    test::ScratchDir folder;
    test::TableBuilder stale;  // its counter is 0, its last record holds 5
    stale.AddBlock(0, 0, {{5}});
    test::WriteAll(folder.File("stale.db"), stale.Build());
    RefusedFlush report;
    std::ostream out(&report);
    std::ostringstream err;

    const std::vector<std::string> arguments {"check", "--format", "json", folder.Path().native()};
    const int status = cli::RunCommandLine(arguments, out, err);

    EXPECT_EQ(status, 4 | 8);
    // Not standard output, whose refusals the system explains.
    EXPECT_EQ(err.str(), "ordwell-cli: The report could not be written.\n");
    const std::vector<nlohmann::json> lines = test::JsonLines(report.str());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0]["result"], "needs-repair");
    for (const nlohmann::json& line : lines) {
        if (line["type"] == "summary") {
            EXPECT_EQ(line["exit_code"], status) << report.str();
        }
    }
}

}  // namespace
}  // namespace ordwell
