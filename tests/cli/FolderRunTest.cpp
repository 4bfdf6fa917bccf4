/*
 * Runs the program over whole folders and compares its exit status, its report and the files it
 * leaves. TroubledFolder mixes good, damaged, encrypted and held tables and compares the JSON
 * result of each by file name. A single test pins the full text for a file too short to have a
 * header. Summary lays out a fresh folder for each format and calls RunCommandLine in a child
 * process, so that a case can first change rights or set a write hook there; its text and JSON
 * reports must then agree on the counts.
 */
#include "cli/CommandLine.h"
#include "repair/HeaderAutoInc.h"
#include "tests/cli/CliTesting.h"
#include "tests/support/HeldFile.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/posix/OtherProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <list>
#include <map>
#include <optional>
#include <regex>
#include <unistd.h>

// One folder with a table of each kind of trouble beside good ones: every
// table gets its line, the run goes on, and the exit status adds up.
namespace ordwell {
namespace {

using nlohmann::json;
using test::HeldFile;

// Distinctive enough to be searched for in the output, where finding it would mean that the
// program had repeated a line of its password file.
constexpr char kDistinctPassword[] = "wrong-Secret-4711";

struct RunCase {
    const char* name;
    const char* command;
    bool passwords;
    int exitCode;
    std::map<std::string, std::string> results;  // by file name
    // The counters the run should write, by file name. An empty map means that no byte of the
    // folder may change.
    std::map<std::string, std::int32_t> written;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class TroubledFolder : public testing::TestWithParam<RunCase> {
protected:
    // Three tables are copies of the same file, so only the way another program holds them can
    // explain their different results. The holds are taken last, once the files to be held exist.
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
        // Kept out of the folder under test, where it would become part of the snapshots.
        passwords_ = elsewhere_.File("passwords");
        test::WriteAll(passwords_, Bytes(std::string(kDistinctPassword) + "\n123\n"));
    }

    static test::Bytes Bytes(const std::string& text) { return test::Bytes(text.begin(), text.end()); }

    test::ScratchDir folder_;
    test::ScratchDir elsewhere_;
    std::string passwords_;
    // Optional because the files exist only after the copying in SetUp. Declared after the
    // folders, so both holds are released before the folders are destroyed.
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
    // Gathered by file name, so the order in which the program visits the folder does not matter.
    // Comparing whole maps fails for a table left out as well as for one too many.
    std::map<std::string, std::string> results;
    for (const json& line : test::JsonLines(run.out))
        if (line["type"] == "table")
            results[std::filesystem::path(line["path"].get<std::string>()).filename()] = line["result"];
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(run.out.find(kDistinctPassword), std::string::npos);
    EXPECT_EQ(run.err.find(kDistinctPassword), std::string::npos);
}

// The results of a check without passwords, from which the other cases are derived. A locked table
// and a short one are errors in every case.
const std::map<std::string, std::string> kChecked {
    {"stale.db", "needs-repair"}, {"stale-held.db", "needs-repair"}, {"locked.db", "error"}, {"right.db", "ok"},
    {"country.db", "not-paradox"}, {"short.db", "error"},            {"encrypted.db", "needs-password"}};

// Takes the results by value, so the shared baseline stays as it is. Changing only "encrypted.db"
// to "ok" leaves the other six entries alone.
std::map<std::string, std::string> With(std::map<std::string, std::string> results,
                                        const std::map<std::string, std::string>& changes)
{
    for (const auto& [name, result] : changes)
        results[name] = result;
    return results;
}

// Passwords do not lower the status of a check: the stale tables and the unreadable ones still
// give 4. The repair gives 1 | 4 = 5, because "stale.db" is written while others remain in
// trouble, and 3988 is the one counter that may change.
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

// The text form is compared as a whole. The path occurs twice, once as the start of the line and
// once inside the engine's own message, and 40 bytes fall short of the 88 that a header needs.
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

struct SummaryCase {
    const char* name;
    const char* command;
    // Lays out the folder; t.db in it is a table whose counter is 0 and whose
    // last record holds 5.
    std::function<void(const test::ScratchDir&)> setUp;
    // In the program's own process, before it runs.
    std::function<void()> inProgram;
    int exitCode;
    std::string text;  // a regular expression the whole text report matches, "<dir>" the folder
    // Only the keys named here are compared, including those that must be 0 because the line
    // belongs under another label.
    std::map<std::string, int> counts;  // in the JSON summary
};

void PrintTo(const SummaryCase& c, std::ostream* out) { *out << c.name; }

class Summary : public testing::TestWithParam<SummaryCase> {
protected:
    // The program's run over a folder laid out anew, in its own process.
    std::pair<test::CliRun, std::string> Run(const std::string& format)
    {
        const SummaryCase& c = GetParam();
        // Each call needs its own folder, since a repair in the first format would leave nothing
        // to repair for the second. A list keeps its elements in place, so earlier folders stay
        // valid until the fixture goes.
        folders_.emplace_back();
        const test::ScratchDir& folder = folders_.back();
        test::TableBuilder stale;
        stale.AddBlock(0, 0, {{5}});
        test::WriteAll(folder.File("t.db"), stale.Build());
        c.setUp(folder);
        const std::vector<std::string> arguments {c.command, "-r", "--format", format, folder.Path().native()};
        // What inProgram changes stays in the child process and cannot affect later tests. It has
        // to run before RunCommandLine to have an effect. The lambda refers to locals of this
        // method, which live on until Wait returns.
        test::RunningCli program([&] {
            c.inProgram();
            return cli::RunCommandLine(arguments, std::cout, std::cerr);
        });
        // The folder's path goes back with the run, because the caller needs it to replace the
        // path in the report.
        return {program.Wait(), folder.Path().native()};
    }

    std::list<test::ScratchDir> folders_;
};

// Each line counts where the summary says, under a label that says what it
// is: a folder apart from the tables, a write not known to hold apart from
// the tables that could not be read.
TEST_P(Summary, CountsEachLineUnderItsOwnLabel)
{
    const SummaryCase& c = GetParam();

    const auto [text, folder] = Run("text");
    const test::CliRun json = Run("json").first;

    EXPECT_EQ(text.exitCode, c.exitCode) << text.err;
    // The scratch path differs from run to run, so it is replaced by a fixed mark before the
    // comparison.
    const std::string report = std::regex_replace(text.out, std::regex(folder), "<dir>");
    // regex_match must cover the whole report, so an extra or missing line fails too.
    EXPECT_TRUE(std::regex_match(report, std::regex(c.text))) << report;
    EXPECT_EQ(json.exitCode, c.exitCode) << json.err;
    // The summary is the last line of the JSON form.
    const nlohmann::json summary = test::JsonLines(json.out).back();
    for (const auto& [key, count] : c.counts)
        EXPECT_EQ(summary[key], count) << key << " in " << summary;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Summary,
    testing::Values(
        SummaryCase {"FolderThatCannotBeListed", "check",
                     [](const test::ScratchDir& folder) {
                         // Reached only because Run passes -r. Permissions alone do not stop a
                         // privileged user from listing a folder, hence the step in the child
                         // process. The folder counts under folders_unreadable and leaves errors
                         // at 0.
                         std::filesystem::create_directory(folder.Path() / "shut");
                         std::filesystem::permissions(folder.Path() / "shut", std::filesystem::perms::none);
                     },
                     [] { test::WithoutReadOverride(); }, 4,
                     "<dir>/t\\.db: needs repair \\(counter 0, last 5, highest 5, new 5\\)\n"
                     "<dir>/shut: error: The folder cannot be listed: Permission denied\\.; let this user read and "
                     "enter the folder, or leave it out with --exclude\n"
                     "1 table: 1 need repair; 1 folder could not be listed\\.\n",
                     {{"tables", 1}, {"needs_repair", 1}, {"errors", 0}, {"folders_unreadable", 1}}},
        // Another program opens the table once its counter is written and on
        // the disk, before the writer lets it go.
        SummaryCase {"WriteContested", "repair", [](const test::ScratchDir&) {},
                     [] {
                         // Acts at one step only, when the counter has been written but the table
                         // is still held. The run must then claim neither a repair nor a read
                         // error: contested is 1, and the status is 4 without the 1 of a repair.
                         SetWriteStepHook([](WriteStep step, const std::string& path) {
                             if (step == WriteStep::Written)
                                 test::InAnotherProcess([&] {
                                     // On Linux, opening a file under another process's lease with
                                     // O_NONBLOCK fails at once with EWOULDBLOCK. Without the flag
                                     // the open would wait for the writer, which is itself still
                                     // inside this hook.
                                     return open(path.c_str(), O_RDWR | O_NONBLOCK) < 0 && errno == EWOULDBLOCK;
                                 });
                         });
                     },
                     4,
                     "<dir>/t\\.db: written but not known to hold \\(counter 0, last 5, highest 5\\): [^\n]+\n"
                     "1 table: 1 written but not known to hold\\.\n",
                     {{"tables", 1}, {"contested", 1}, {"repaired", 0}, {"errors", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
