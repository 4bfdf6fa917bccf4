#include "cli/CommandLine.h"
#include "repair/HeaderAutoInc.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

// A link named as a table, planted in a shared folder by someone who may
// write there, leads anywhere: it is named on its line but neither read nor
// written unless links are followed, and then it is followed once.
namespace ordwell {
namespace {

namespace fs = std::filesystem;

// A table whose counter is 0 and whose last record holds 5.
test::Bytes StaleTable()
{
    test::TableBuilder table;
    table.AddBlock(0, 0, {{5}});
    return table.Build();
}

// Every entry of both folders, by its path below the scratch folder.
test::Snapshot Folders(const test::ScratchDir& scratch)
{
    test::Snapshot both;
    for (const char* folder : {"tree", "outside"})
        for (auto& [name, bytes] : test::TakeSnapshot(scratch.Path() / folder))
            both[std::string(folder) + "/" + name] = std::move(bytes);
    return both;
}

struct LinkCase {
    const char* name;
    std::vector<std::string> arguments;  // "<tree>" and "<link>" stand for the folder and the link in it
    // While links are followed: the link is turned to other.db just before
    // the write, once what it led to was examined.
    bool turnedMeanwhile;
    int exitCode;
    std::string linkLine;  // after the link's path
    std::map<std::string, std::int32_t> written;  // below the scratch folder
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class LinkedTable : public testing::TestWithParam<LinkCase> {
protected:
    void TearDown() override { SetWriteStepHook(nullptr); }
};

TEST_P(LinkedTable, IsWrittenOnlyWhenFollowedAndThenAsItLedWhenChecked)
{
    const LinkCase& c = GetParam();
    test::ScratchDir scratch;
    for (const char* folder : {"tree", "outside"})
        fs::create_directory(scratch.Path() / folder);
    for (const char* table : {"tree/real.db", "outside/secret.db", "outside/other.db"})
        test::WriteAll(scratch.File(table), StaleTable());
    const std::string link = scratch.File("tree/planted.db");
    fs::create_symlink("../outside/secret.db", link);
    const test::Snapshot before = Folders(scratch);
    if (c.turnedMeanwhile) {
        SetWriteStepHook([&](WriteStep step, const std::string& path) {
            if (step != WriteStep::BeforeOpen || !path.ends_with("secret.db"))
                return;
            fs::remove(link);
            fs::create_symlink("../outside/other.db", link);
        });
    }
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(argument == "<tree>" ? scratch.File("tree") : argument == "<link>" ? link : argument);
    std::ostringstream out;
    std::ostringstream err;

    const int status = cli::RunCommandLine(arguments, out, err);

    EXPECT_EQ(status, c.exitCode) << err.str();
    const std::string report = out.str();
    const std::size_t at = report.find(link + ": ");
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_EQ(report.substr(at + link.size() + 2, report.find('\n', at) - at - link.size() - 2), c.linkLine);
    test::Snapshot after = test::WithCounters(before, c.written);
    if (c.turnedMeanwhile)
        after["tree/planted.db"] = test::LinkEntry("../outside/other.db");
    EXPECT_EQ(Folders(scratch), after);
}

const std::string kNotFollowed = "skipped: a link, not followed; --follow to include it";

INSTANTIATE_TEST_SUITE_P(
    Share, LinkedTable,
    testing::Values(
        LinkCase {"RepairedFolder", {"repair", "--no-index", "-r", "<tree>"}, false, 1, kNotFollowed,
                  {{"tree/real.db", 5}}},
        LinkCase {"CheckedFolder", {"check", "--no-index", "<tree>"}, false, 4, kNotFollowed, {}},
        LinkCase {"RepairedByItself", {"repair", "--no-index", "<link>"}, false, 0, kNotFollowed, {}},
        LinkCase {"Followed",
                  {"repair", "--no-index", "--follow", "<tree>"},
                  false,
                  1,
                  "repaired (counter 0, last 5, highest 5, new 5)",
                  {{"tree/real.db", 5}, {"outside/secret.db", 5}}},
        // What it led to when checked is the table written, not what it
        // leads to at the write.
        LinkCase {"FollowedAndTurnedMeanwhile",
                  {"repair", "--no-index", "--follow", "<link>"},
                  true,
                  1,
                  "repaired (counter 0, last 5, highest 5, new 5)",
                  {{"outside/secret.db", 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
