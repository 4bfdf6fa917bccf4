#include "tests/cli/CliTesting.h"
#include "tests/support/HeldFile.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

// One folder with a table of each kind of trouble beside good ones: every
// table gets its line, the run goes on, and the exit status adds up.
namespace ordwell {
namespace {

using nlohmann::json;
using test::HeldFile;

constexpr char kDistinctPassword[] = "wrong-Secret-4711";

struct RunCase {
    const char* name;
    const char* command;
    bool passwords;
    int exitCode;
    std::map<std::string, std::string> results;  // by file name
    std::map<std::string, std::int32_t> written;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class TroubledFolder : public testing::TestWithParam<RunCase> {
protected:
    void SetUp() override
    {
        const auto corpus = test::CorpusDir();
        // Counter 0, last and highest value 3988.
        test::CopyFile(corpus / "broken" / "zakazky_counter-0" / "zakazky.db", folder_.File("stale.db"));
        test::CopyFile(corpus / "broken" / "zakazky_counter-0" / "zakazky.db", folder_.File("stale-held.db"));
        test::CopyFile(corpus / "broken" / "zakazky_counter-0" / "zakazky.db", folder_.File("locked.db"));
        test::CopyFile(corpus / "sysdelivery" / "Pedidos.DB", folder_.File("right.db"));
        test::CopyFile(corpus / "sqlite-named-db" / "country.db", folder_.File("country.db"));
        test::WriteAll(folder_.File("short.db"), test::Pattern(40));
        test::CopyFile(corpus / "paradoxdriver" / "encrypt" / "encrypted.db", folder_.File("encrypted.db"));
        // Another program reads the one, and writes the other.
        held_.emplace(folder_.File("stale-held.db"), HeldFile::Hold::Open);
        locked_.emplace(folder_.File("locked.db"), HeldFile::Hold::WriteLock);
        passwords_ = elsewhere_.File("passwords");
        test::WriteAll(passwords_, Bytes(std::string(kDistinctPassword) + "\n123\n"));
    }

    static test::Bytes Bytes(const std::string& text) { return test::Bytes(text.begin(), text.end()); }

    test::ScratchDir folder_;
    test::ScratchDir elsewhere_;
    std::string passwords_;
    std::optional<HeldFile> held_;
    std::optional<HeldFile> locked_;
};

TEST_P(TroubledFolder, ReportsEveryTableAndGoesOn)
{
    const RunCase& c = GetParam();
    const auto before = test::TakeSnapshot(folder_.Path());
    std::vector<std::string> arguments {c.command, "--format", "json", folder_.Path().native()};
    if (c.passwords) {
        arguments.push_back("--password-file");
        arguments.push_back(passwords_);
    }

    const test::CliRun run = test::RunCli(arguments);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(test::TakeSnapshot(folder_.Path()), test::WithCounters(before, c.written));
    std::map<std::string, std::string> results;
    for (const json& line : test::JsonLines(run.out))
        if (line["type"] == "table")
            results[std::filesystem::path(line["path"].get<std::string>()).filename()] = line["result"];
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(run.out.find(kDistinctPassword), std::string::npos);
    EXPECT_EQ(run.err.find(kDistinctPassword), std::string::npos);
}

const std::map<std::string, std::string> kChecked {
    {"stale.db", "needs-repair"}, {"stale-held.db", "needs-repair"}, {"locked.db", "error"}, {"right.db", "ok"},
    {"country.db", "not-paradox"}, {"short.db", "error"},            {"encrypted.db", "needs-password"}};

std::map<std::string, std::string> With(std::map<std::string, std::string> results,
                                        const std::map<std::string, std::string>& changes)
{
    for (const auto& [name, result] : changes)
        results[name] = result;
    return results;
}

INSTANTIATE_TEST_SUITE_P(
    Folder, TroubledFolder,
    testing::Values(RunCase {"CheckWithoutPasswords", "check", false, 4, kChecked, {}},
                    RunCase {"CheckWithPasswords", "check", true, 4, With(kChecked, {{"encrypted.db", "ok"}}), {}},
                    RunCase {"Repair", "repair", true, 1 | 4,
                             With(kChecked, {{"encrypted.db", "ok"},
                                             {"stale.db", "repaired"},
                                             {"stale-held.db", "not-repaired"}}),
                             {{"stale.db", 3988}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TroubledTable, SaysWhatTheEngineSaid)
{
    test::ScratchDir folder;
    test::WriteAll(folder.File("short.db"), test::Pattern(40));

    const test::CliRun run = test::RunCli({"check", folder.Path().native()});

    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.out, folder.File("short.db") + ": error: Corrupt table/index header.; File: " + folder.File("short.db")
                           + "; The file has 40 bytes; a table header has at least 88.; restore it from a backup, "
                           + "or rebuild it with your Paradox application\n" + "1 table: 1 could not be read.\n");
}

}  // namespace
}  // namespace ordwell
