/*
 * Runs check and repair on a scratch copy of the folder of each table in the manifest, once as
 * usual and once with --last-only. ExpectedOf turns a manifest row into the values the report
 * should hold, and CorpusTable copies the folder and builds the command line. Both tests take a
 * snapshot before the run and compare it, the exit status and the JSON lines with those
 * expectations. A repair is followed by a second check of the same copy.
 */
#include "tests/cli/CliTesting.h"
#include "tests/support/Manifest.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>

// Every table of the corpus checked and repaired by the program, one at a
// time, each value it reports held against the manifest, every byte of its
// folder against what should have changed.
namespace ordwell {
namespace {

using nlohmann::json;
using test::Cell;

struct CorpusCase {
    test::ManifestRow row;
    bool lastOnly;
};

// Googletest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of CorpusCase.
void PrintTo(const CorpusCase& c, std::ostream* out) { *out << Cell(c.row, "path") << (c.lastOnly ? " last-only" : ""); }

std::vector<CorpusCase> Cases()
{
    std::vector<CorpusCase> cases;
    for (const test::ManifestRow& row : test::ReadManifest())
        for (bool lastOnly : {false, true})
            cases.push_back({row, lastOnly});
    return cases;
}

// What the manifest says of a table, in the terms of the report, and whether
// its folder holds its primary index.
struct Expected {
    bool paradox;
    bool keyed;
    std::optional<std::string> index;  // what the report should say of it; none for an unkeyed table
    bool autoInc;
    std::int32_t counter;
    std::int32_t last;
    std::int32_t highest;
    std::int32_t compared;  // what --last-only or not makes the counter's floor
    bool stale;
};

// Starts from all zeros, so a table without the field returns early with stale false and no
// numbers parsed from its row.
Expected ExpectedOf(const CorpusCase& c)
{
    const auto cell = [&](const char* column) { return Cell(c.row, column); };
    Expected e {};
    e.paradox = !cell("expected").starts_with("not a Paradox table");
    e.keyed = e.paradox && cell("key_fields") != "0";
    // Looks in the corpus itself, not in the scratch copy. An index file that is found is expected
    // to be reported as in order.
    if (e.keyed)
        e.index = test::IndexFileOf(test::CorpusDir() / cell("path")) ? "ok" : "missing";
    const std::string field = cell("autoinc_field");
    e.autoInc = field != "-" && field != "-1";
    if (!e.autoInc)
        return e;
    const bool encrypted = cell("encrypted") == "yes";
    e.counter = std::stoi(cell("header_counter_73"));
    // "0 (no record)": an empty table counts 0.
    e.last = std::stoi(cell(encrypted ? "last_autoinc_pxlib" : "last_autoinc_chain"));
    // Without records there is no highest value; the one encrypted table
    // with the field holds 1 to 4 in its four records.
    const std::string highest = cell("max_autoinc_chain");
    e.highest = highest == "none" ? 0 : highest == "-" ? 4 : std::stoi(highest);
    e.compared = c.lastOnly ? e.last : e.highest;
    // Only a counter below the floor is stale. With counter 3, last 3 and highest 7, a full run
    // expects a repair to 7, while --last-only compares 3 with 3 and expects none.
    e.stale = e.counter < e.compared;
    return e;
}

class CorpusTable : public testing::TestWithParam<CorpusCase> {
protected:
    // The whole folder is copied because the index lies beside its table. The password file goes
    // to a second folder, since in the first it would appear in the snapshots.
    void SetUp() override
    {
        const std::filesystem::path source = test::CorpusDir() / Cell(GetParam().row, "path");
        test::CopyFolder(source.parent_path(), folder_.Path());
        name_ = source.filename().native();
        table_ = folder_.File(name_);
        passwords_ = elsewhere_.File("passwords");
        test::WriteAll(passwords_, {'1', '2', '3', '\n'});
    }

    test::CliRun Run(const std::string& command)
    {
        std::vector<std::string> arguments {command, "--format", "json", "--password-file", passwords_, table_};
        if (GetParam().lastOnly)
            arguments.push_back("--last-only");
        return test::RunCli(arguments);
    }

    test::ScratchDir folder_;
    test::ScratchDir elsewhere_;
    std::string name_;
    std::string table_;
    std::string passwords_;
};

TEST_P(CorpusTable, CheckReportsTheManifestsValuesAndChangesNoByte)
{
    const Expected e = ExpectedOf(GetParam());
    const auto before = test::TakeSnapshot(folder_.Path());

    const test::CliRun check = Run("check");

    // An unkeyed table has no index value, which compares unequal to "missing" and so adds nothing
    // to the status.
    EXPECT_EQ(check.exitCode, e.stale || e.index == "missing" ? 4 : 0) << check.err;
    EXPECT_EQ(test::TakeSnapshot(folder_.Path()), before);
    const std::vector<json> lines = test::JsonLines(check.out);
    // One line for the table and one for the summary. The assertion stops the test before lines[1]
    // is read from a shorter report.
    ASSERT_EQ(lines.size(), 2u) << check.out;
    const json& line = lines[0];
    EXPECT_EQ(line["path"], table_);
    EXPECT_EQ(lines[1]["type"], "summary");
    EXPECT_EQ(lines[1]["exit_code"], check.exitCode);
    if (!e.paradox) {
        EXPECT_EQ(line["result"], "not-paradox");
        EXPECT_TRUE(line["message"].get<std::string>().starts_with("Unknown table type.")) << line;
        return;
    }
    EXPECT_EQ(line["version"], Cell(GetParam().row, "version"));
    EXPECT_EQ(line["encrypted"], Cell(GetParam().row, "encrypted") == "yes");
    // A default json is null, which is what an unkeyed table must report.
    EXPECT_EQ(line["index"], e.index ? json(*e.index) : json()) << line;
    EXPECT_EQ(line["index_problems"].empty(), e.index != "missing") << line;
    if (!e.autoInc) {
        EXPECT_EQ(line["result"], "no-autoinc");
        EXPECT_TRUE(line["counter"].is_null());
        return;
    }
    EXPECT_EQ(line["result"], e.stale ? "needs-repair" : "ok");
    EXPECT_EQ(line["counter"], e.counter);
    EXPECT_EQ(line["last"], e.last);
    // With --last-only the highest value must be null, not a number taken from the last record.
    EXPECT_EQ(line["highest"], GetParam().lastOnly ? json() : json(e.highest));
    EXPECT_EQ(line["new"], e.stale ? json(e.compared) : json());
}

TEST_P(CorpusTable, RepairChangesOnlyTheCounterOfAStaleTable)
{
    const Expected e = ExpectedOf(GetParam());
    const auto before = test::TakeSnapshot(folder_.Path());

    const test::CliRun repair = Run("repair");

    // The status is a sum of bits: a stale table whose index is missing gives 1 | 4 = 5.
    EXPECT_EQ(repair.exitCode, (e.stale ? 1 : 0) | (e.index == "missing" ? 4 : 0)) << repair.err;
    // An empty map makes the comparison below demand an untouched folder.
    const std::map<std::string, std::int32_t> written =
        e.stale ? std::map<std::string, std::int32_t> {{name_, e.compared}} : std::map<std::string, std::int32_t> {};
    EXPECT_EQ(test::TakeSnapshot(folder_.Path()), test::WithCounters(before, written));
    const std::vector<json> lines = test::JsonLines(repair.out);
    ASSERT_FALSE(lines.empty());
    if (e.stale) {
        EXPECT_EQ(lines[0]["result"], "repaired");
        EXPECT_EQ(lines[0]["counter"], e.counter);
        EXPECT_EQ(lines[0]["new"], e.compared);
    }
    // The repair runs without --rebuild-index, so a missing index still gives 4, but the counter
    // must no longer add to the status.
    EXPECT_EQ(Run("check").exitCode, e.index == "missing" ? 4 : 0) << "after the repair";
}

// Googletest accepts only letters, digits and underscores here, and names must be unique:
// "a/b-1.DB" becomes "a_b_1_DB". The suffix separates the two cases of a row. The cast matters
// because isalnum is undefined for negative values.
std::string TestName(const CorpusCase& c)
{
    std::string name;
    for (char ch : Cell(c.row, "path"))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name + (c.lastOnly ? "_LastOnly" : "");
}

// Without this, googletest reports a failure for a suite that receives no parameters, as happens
// when the manifest yields no rows.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusTable);
INSTANTIATE_TEST_SUITE_P(Manifest, CorpusTable, testing::ValuesIn(Cases()),
                         [](const auto& info) { return TestName(info.param); });

}  // namespace
}  // namespace ordwell
