#include "cli/CommandLine.h"
#include "repair/HeaderAutoInc.h"
#include "tests/cli/CliTesting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

// Ctrl-C during a long repair run, delivered at a chosen moment: while the
// run holds a table for its write. The write completes, the run stops before
// the next table, and the tables done are reported.
namespace ordwell {
namespace {

using nlohmann::json;

constexpr int kTables = 5;
constexpr int kInterruptedAt = 2;  // counted from 1

std::string TableName(int number)
{
    return "table" + std::to_string(number) + ".db";
}

// The program's own code in a child process, with the interruption raised
// from the write's test seam; returns its exit status and report.
std::pair<int, std::string> RepairInterrupted(const std::string& folder)
{
    const int report = memfd_create("report", MFD_CLOEXEC);
    const pid_t child = fork();
    if (child == 0) {
        SetWriteStepHook([](WriteStep step, const std::string& path) {
            if (step == WriteStep::Held && path.ends_with(TableName(kInterruptedAt)))
                std::raise(SIGINT);
        });
        std::ostringstream out;
        std::ostringstream err;
        const std::vector<std::string> arguments {"repair", "--format", "json", folder};
        const int code = cli::RunCommandLine(arguments, out, err);
        const std::string text = out.str();
        _exit(write(report, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? code : 100);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::string text(4096, '\0');
    text.resize(static_cast<std::size_t>(std::max<ssize_t>(0, pread(report, text.data(), text.size(), 0))));
    close(report);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(Interruption, DuringAWriteLetsItFinishAndStopsBeforeTheNextTable)
{
    test::ScratchDir folder;
    for (int number = 1; number <= kTables; ++number)
        test::CopyFile(test::CorpusDir() / "broken" / "zakazky_counter-0" / "zakazky.db", folder.File(TableName(number)));
    const auto before = test::TakeSnapshot(folder.Path());

    const auto [code, report] = RepairInterrupted(folder.Path().native());

    EXPECT_EQ(code, 1 | 32);
    std::map<std::string, std::int32_t> written;
    for (int number = 1; number <= kInterruptedAt; ++number)
        written[TableName(number)] = 3988;
    EXPECT_EQ(test::TakeSnapshot(folder.Path()), test::WithCounters(before, written));
    const std::vector<json> lines = test::JsonLines(report);
    ASSERT_EQ(lines.size(), kInterruptedAt + 1u) << report;
    for (int number = 1; number <= kInterruptedAt; ++number)
        EXPECT_EQ(lines[number - 1]["result"], "repaired");
    EXPECT_EQ(lines.back()["interrupted"], true);
    EXPECT_EQ(lines.back()["exit_code"], 33);
}

}  // namespace
}  // namespace ordwell
