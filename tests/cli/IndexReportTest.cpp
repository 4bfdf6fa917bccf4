/*
 * Checks how the JSON, text and TSV reports describe primary indexes and lock files, and that
 * check and a plain repair leave those files as they were. The fixture builds a folder of five
 * tables anew for each test, and its Run puts that folder after the options given. A faulty index
 * is made by overwriting record counts in a good one, so the expected messages follow from the
 * numbers put in. The last test does without the fixture and spoils many entries at once, to reach
 * the limit on listed problems.
 */
#include "tests/cli/CliTesting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>

// What the report says of the primary indexes and of the Paradox programs'
// lock files, in each form, and what that does to the exit status. The
// indexes and lock files are never written.
namespace ordwell {
namespace {

using nlohmann::json;

// A word of an index entry, stored as a short integer's value is.
void PutWord(test::Bytes& bytes, std::size_t at, int value)
{
    test::PutStoredInteger(bytes, at, value, 2);
}

// In the index of wdpl/Daterate (2 KiB header and blocks, entries of 10
// bytes), where the record count of level-1 entry `number` lies.
std::size_t DaterateCountAt(std::size_t number)
{
    // Numbers count from 1. The entries begin 6 bytes into the first block, and the count lies 4
    // bytes before its entry's end: for entry 3 that is 2048 + 6 + 30 - 4 = 2080, inside the entry
    // that fills 2074 to 2083.
    return 2048 + 6 + number * 10 - 4;
}

// stale.db: keyed, its counter too low, its index right beside it;
// CD.db with Cd.px: keyed, no auto-increment field, its index in other
// letters; rates.DB: keyed, the count of level-1 entry 3 of its index wrong;
// bare.db: keyed, without an index; league.db: not keyed. A Paradox program
// left stale.LCK, PARADOX.LCK and pdoxusrs.net.
class IndexReport : public testing::Test {
protected:
    void SetUp() override
    {
        const auto corpus = test::CorpusDir();
        test::CopyFile(corpus / "broken" / "zakazky_counter-0" / "zakazky.db", folder_.File("stale.db"));
        test::CopyFile(corpus / "broken" / "zakazky_counter-0" / "zakazky.PX", folder_.File("stale.PX"));
        // The table and its index keep names that differ in letter case, so finding the index
        // takes more than swapping the extension.
        test::CopyFile(corpus / "locadora-cd" / "CD.db", folder_.File("CD.db"));
        test::CopyFile(corpus / "locadora-cd" / "Cd.px", folder_.File("Cd.px"));
        test::CopyFile(corpus / "wdpl" / "Daterate.DB", folder_.File("rates.DB"));
        test::Bytes index = test::ReadAll(test::PathText(corpus / "wdpl" / "Daterate.PX"));
        // The block of this entry holds 69 records. The index is changed in memory and written to
        // the scratch folder, so the corpus stays as it is.
        PutWord(index, DaterateCountAt(3), 12);
        test::WriteAll(folder_.File("rates.px"), index);
        test::CopyFile(corpus / "pyparadox" / "test.db", folder_.File("bare.db"));
        test::CopyFile(corpus / "wdpl" / "a_League.DB", folder_.File("league.db"));
        // The contents are mere pattern bytes: the tests expect these files to be reported by
        // their names.
        for (const char* lockFile : {"stale.LCK", "PARADOX.LCK", "pdoxusrs.net"})
            test::WriteAll(folder_.File(lockFile), test::Pattern(64));
    }

    // The arguments come by value, so adding the folder does not touch the caller's list.
    test::CliRun Run(std::vector<std::string> arguments)
    {
        arguments.push_back(folder_.Path().native());
        return test::RunCli(arguments);
    }

    std::string Table(const std::string& name) const { return folder_.File(name); }

    // GoogleTest makes a new fixture object for each test, so a repair in one test cannot change
    // the tables of another.
    test::ScratchDir folder_;
};

TEST_F(IndexReport, JsonGivesEachIndexAndTheLockFiles)
{
    const auto before = test::TakeSnapshot(folder_.Path());

    const test::CliRun run = Run({"check", "--format", "json"});

    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_EQ(test::TakeSnapshot(folder_.Path()), before);
    const std::vector<json> lines = test::JsonLines(run.out);
    // One line for the folder, five for the tables and one for the summary. It must be an ASSERT,
    // as the lines are indexed below.
    ASSERT_EQ(lines.size(), 7u) << run.out;
    EXPECT_EQ(lines[0]["type"], "folder");
    EXPECT_EQ(lines[0]["path"], folder_.Path().native());
    EXPECT_EQ(lines[0]["result"], "ok");
    // stale.LCK is absent from this list: it belongs to one table and shows as lock_file on that
    // table's line.
    EXPECT_EQ(lines[0]["lock_files"], json::parse(R"(["PARADOX.LCK","pdoxusrs.net"])"));
    // Checks one table's line. Its lock_files must be null, because the shared lock files are told
    // once, on the folder's line.
    const auto expect = [&](const std::string& name, const json& index, const json& problems, bool lockFile) {
        const json line = test::LineOf(lines, Table(name));
        EXPECT_EQ(line["index"], index) << name;
        EXPECT_EQ(line["index_problems"], problems) << name;
        EXPECT_EQ(line["lock_file"], lockFile) << name;
        EXPECT_TRUE(line["lock_files"].is_null()) << name;
    };
    expect("stale.db", "ok", json::array(), true);
    expect("CD.db", "ok", json::array(), false);
    // One wrong count gives two problems: entry 3 says 12 where its block holds 69, and that lack
    // of 57 brings the index's total to 3330 - 57 = 3273.
    expect("rates.DB", "out-of-step",
           {"level-1 entry 3 counts 12 records; block 17 holds 69",
            "the .PX counts 3273 records; the chain holds 3330"},
           false);
    expect("bare.db", "missing", {"no .PX file lies beside the table"}, false);
    // A table without a key can have no index, so both values are null, unlike "missing" for
    // bare.db or the empty list of a good index.
    expect("league.db", json(), json(), false);
    EXPECT_EQ(test::LineOf(lines, Table("stale.db"))["result"], "needs-repair");
    EXPECT_EQ(lines.back()["tables"], 5);
    // These are rates.DB and bare.db; league.db, which needs no index, is not counted.
    EXPECT_EQ(lines.back()["index_not_ok"], 2);
}

TEST_F(IndexReport, TextSaysWhatToDoAndTsvHasTheColumns)
{
    const test::CliRun text = Run({"check"});
    const test::CliRun tsv = Run({"check", "--format", "tsv"});

    const std::string rebuild = " (rebuild it with ordwell-cli repair --rebuild-index once no program uses the table)";
    // Each text is sought with its newline, so nothing may follow it on its line, but the order of
    // the lines is left open.
    for (const std::string& line :
         {folder_.Path().native() + ": lock files PARADOX.LCK, pdoxusrs.net: Paradox programs share this folder, or did "
                                    "until one of them stopped without closing.",
          Table("rates.DB") + ": ok (counter 237052, last 237052, highest 237052); index out of step: level-1 entry 3 "
                              "counts 12 records; block 17 holds 69"
              + rebuild,
          Table("bare.db") + ": ok (counter 2, last 2, highest 2); index missing: no .PX file lies beside the table"
              + rebuild,
          Table("stale.db") + ": needs repair (counter 0, last 3988, highest 3988, new 3988); stale.LCK lies beside "
                              "it: a Paradox program has the table open, or had it open when it crashed"})
        EXPECT_NE(text.out.find(line + "\n"), std::string::npos) << line << "\nin\n" << text.out;
    // The index does not affect the first counts: rates.DB and bare.db are among the 3 ok, with
    // league.db. CD.db is the one without an auto-increment field.
    EXPECT_TRUE(text.out.ends_with(
        "5 tables: 3 ok, 1 need repair, 1 without an auto-increment field; 2 indexes not ok.\n"))
        << text.out;
    std::istringstream rows(tsv.out);
    std::string row;
    std::getline(rows, row);
    EXPECT_TRUE(row.ends_with("\tmessage\tindex\tlock_file\tlock_files\tindex_rebuild\tindex_kept\tindex_message"))
        << row;
    // Each row's type and path, then its last six cells.
    std::map<std::string, std::string> ends;
    while (std::getline(rows, row)) {
        std::size_t cut = row.size();
        // Steps back over six tabs, one for each cell, and empty cells count too. In
        // "x\tok\tno\t\t\t\t" the tabs are met at 10, 9, 8, 7, 4 and 1, so the cells kept are
        // "ok\tno\t\t\t\t".
        for (int cells = 0; cells < 6; ++cells)
            cut = row.rfind('\t', cut - 1);
        // The second tab ends the path, so the key is the type, a tab and the path; the summary
        // has no path and its key ends in the tab.
        const std::size_t pathEnd = row.find('\t', row.find('\t') + 1);
        ends[row.substr(0, pathEnd)] = row.substr(cut + 1);
    }
    // Comparing the whole map also fails on a row that was not expected.
    EXPECT_EQ(ends, (std::map<std::string, std::string> {{"folder\t" + folder_.Path().native(),
                                                          "\t\tPARADOX.LCK pdoxusrs.net\t\t\t"},
                                                         {"table\t" + Table("CD.db"), "ok\tno\t\t\t\t"},
                                                         {"table\t" + Table("bare.db"), "missing\tno\t\t\t\t"},
                                                         {"table\t" + Table("league.db"), "\tno\t\t\t\t"},
                                                         {"table\t" + Table("rates.DB"), "out-of-step\tno\t\t\t\t"},
                                                         {"table\t" + Table("stale.db"), "ok\tyes\t\t\t\t"},
                                                         {"summary\t", "\t\t\t\t\t"}}));
}

TEST_F(IndexReport, NoIndexLeavesTheIndexesAlone)
{
    const test::CliRun run = Run({"check", "--no-index", "--format", "json"});

    EXPECT_EQ(run.exitCode, 4) << run.err;  // the stale counter
    const std::vector<json> lines = test::JsonLines(run.out);
    for (const json& line : lines)
        if (line["type"] == "table") {
            EXPECT_TRUE(line["index"].is_null()) << line;
            EXPECT_TRUE(line["index_problems"].is_null()) << line;
        }
    // The two bad indexes are still there, but what was not examined is not counted.
    EXPECT_EQ(lines.back()["index_not_ok"], 0);
}

// Without --rebuild-index, repair mends the counter and only reports the indexes. The status thus
// joins 1, for the repaired table, with 4, as two indexes are still not in order.
TEST_F(IndexReport, RepairRaisesTheCounterBesideALockFileAndWritesNoIndex)
{
    const auto before = test::TakeSnapshot(folder_.Path());

    const test::CliRun run = Run({"repair", "--format", "json"});

    // On a local disk the lock file is a note: the exclusive open decides.
    EXPECT_EQ(run.exitCode, 1 | 4) << run.err;
    // The expected state is the earlier one with a single counter changed, so a write to any index
    // or lock file would show here.
    EXPECT_EQ(test::TakeSnapshot(folder_.Path()), test::WithCounters(before, {{"stale.db", 3988}}));
    const std::vector<json> lines = test::JsonLines(run.out);
    EXPECT_EQ(test::LineOf(lines, Table("stale.db"))["result"], "repaired");
    EXPECT_EQ(test::LineOf(lines, Table("rates.DB"))["index"], "out-of-step");
    EXPECT_EQ(lines.back()["index_not_ok"], 2);
}

// The lock files and indexes are found by the folder's listing, whichever
// way the table was found, and whatever the walk leaves out.
TEST_F(IndexReport, FilesBesideATableAreFoundHoweverTheTableIsNamed)
{
    // In the first case the patterns match the lock files and the indexes but no table. In the
    // second no folder is given, so the program has to list the tables' folder itself.
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"walked, the files beside excluded",
         {"--exclude", "*.LCK", "--exclude", "*.px", "--exclude", "pdoxusrs.*", folder_.Path().native()}},
        {"named by themselves", {Table("stale.db"), Table("CD.db"), Table("rates.DB")}},
    };
    for (const auto& [name, paths] : cases) {
        std::vector<std::string> arguments = {"check", "--format", "json"};
        arguments.insert(arguments.end(), paths.begin(), paths.end());

        const std::vector<json> lines = test::JsonLines(test::RunCli(arguments).out);

        ASSERT_FALSE(lines.empty()) << name;
        // The folder's line comes first even when only tables were named.
        EXPECT_EQ(lines[0]["type"], "folder") << name;
        EXPECT_EQ(lines[0]["lock_files"], json::parse(R"(["PARADOX.LCK","pdoxusrs.net"])")) << name;
        EXPECT_EQ(test::LineOf(lines, Table("stale.db"))["lock_file"], true) << name;
        EXPECT_EQ(test::LineOf(lines, Table("stale.db"))["index"], "ok") << name;
        EXPECT_EQ(test::LineOf(lines, Table("CD.db"))["index"], "ok") << name;
        EXPECT_EQ(test::LineOf(lines, Table("rates.DB"))["index"], "out-of-step") << name;
    }
}

// An index with more problems than the report lists says how many more.
TEST(IndexProblems, AreListedUpToTenAndCounted)
{
    test::ScratchDir folder;
    test::CopyFile(test::CorpusDir() / "wdpl" / "Daterate.DB", folder.File("rates.db"));
    test::Bytes index = test::ReadAll(test::PathText(test::CorpusDir() / "wdpl" / "Daterate.PX"));
    // All 49 level-1 entries now claim one record each.
    for (std::size_t entry = 1; entry <= 49; ++entry)
        PutWord(index, DaterateCountAt(entry), 1);
    test::WriteAll(folder.File("rates.PX"), index);

    const test::CliRun run = test::RunCli({"check", "--format", "json", folder.File("rates.db")});

    const json problems = test::LineOf(test::JsonLines(run.out), folder.File("rates.db"))["index_problems"];
    // The 49 entries and the total that no longer agrees make 50 problems: ten are listed, and an
    // eleventh line stands for the other 40.
    ASSERT_EQ(problems.size(), 11u) << problems;
    EXPECT_EQ(problems[0], "level-1 entry 1 counts 1 record; block 1 holds 69");
    EXPECT_EQ(problems[10], "and 40 more");
}

}  // namespace
}  // namespace ordwell
