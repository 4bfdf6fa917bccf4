#include "cli/CommandLine.h"
#include "repair/RebuildIndex.h"
#include "tests/cli/CliTesting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"
#include "tests/support/posix/OtherProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

// repair --rebuild-index as users run it, over copies of real tables: which
// indexes it makes anew and which it leaves alone, what each form and the
// log say of it, every byte of the folder afterwards, and what another
// program does to it between two steps.
namespace ordwell {
namespace {

using nlohmann::json;

std::filesystem::path Zakazky()
{
    return test::CorpusDir() / "paradox-reader-net";
}

// The engine's own index of zakazky, the bytes a rebuild of it must give.
test::Bytes EnginesIndex()
{
    return test::ReadAll(test::PathText(Zakazky() / "zakazky.PX"));
}

// The same index with the count of the root's first entry one higher.
test::Bytes OutOfStepIndex()
{
    test::Bytes index = EnginesIndex();
    ++index[2048 + 6 + 10 - 4 + 1];
    return index;
}

// zakazky.db, its counter as the engine left it, with the index made out of
// step; the table's counter at 0 where asked.
void OutOfStepTable(const test::ScratchDir& folder, bool lowCounter = false)
{
    test::CopyFile(Zakazky() / "zakazky.db", folder.File("zakazky.db"));
    if (lowCounter) {
        ASSERT_TRUE(test::StoreCounter(folder.File("zakazky.db"), 0));
    }
    test::WriteAll(folder.File("zakazky.PX"), OutOfStepIndex());
}

// What the report says of one table.
struct Said {
    json result;
    json index;
    json rebuild;  // index_rebuild
    json kept;     // index_kept
};

struct RebuildCase {
    const char* name;
    std::function<void(const test::ScratchDir&)> setUp;
    std::vector<std::string> options;  // after "repair"
    // In the program, at each step of a rebuild: the folder and the step.
    std::function<void(const test::ScratchDir&, IndexStep)> atStep;
    int exitCode;
    std::map<std::string, Said> said;  // by table
    // The folder afterwards, made from the one before.
    std::function<void(test::Snapshot&)> changes;
    // What a check afterwards says of each table's index.
    std::map<std::string, json> checkedAfter;
    // Files added whose bytes are the rule's where no index was, which the
    // check afterwards holds against their tables.
    std::set<std::string> made = {};
};

void PrintTo(const RebuildCase& c, std::ostream* out) { *out << c.name; }

class Rebuild : public testing::TestWithParam<RebuildCase> {
protected:
    void TearDown() override { SetIndexStepHook(nullptr); }

    // The program's run over the folder, in this process: its status and
    // report.
    std::pair<int, std::string> Run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.end(), {"--format", "json", folder_.Path().native()});
        std::ostringstream out;
        std::ostringstream err;
        const int status = cli::RunCommandLine(arguments, out, err);
        EXPECT_EQ(err.str(), "");
        return {status, out.str()};
    }

    test::ScratchDir folder_;
};

TEST_P(Rebuild, MakesAnewOnlyTheIndexesNotOk)
{
    const RebuildCase& c = GetParam();
    c.setUp(folder_);
    test::Snapshot expected = test::TakeSnapshot(folder_.Path());
    c.changes(expected);
    if (c.atStep)
        SetIndexStepHook([&](IndexStep step, const std::string&) { c.atStep(folder_, step); });
    std::vector<std::string> arguments = {"repair"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());

    const auto [status, report] = Run(arguments);
    SetIndexStepHook(nullptr);

    EXPECT_EQ(status, c.exitCode) << report;
    const std::vector<json> lines = test::JsonLines(report);
    for (const auto& [table, said] : c.said) {
        const json line = test::LineOf(lines, folder_.File(table));
        EXPECT_EQ(line["result"], said.result) << table << ": " << line;
        EXPECT_EQ(line["index"], said.index) << table << ": " << line;
        EXPECT_EQ(line["index_rebuild"], said.rebuild) << table << ": " << line;
        EXPECT_EQ(line["index_kept"], said.kept) << table << ": " << line;
        EXPECT_EQ(line["index_message"].is_string(), said.rebuild.is_string() && said.rebuild != "rebuilt")
            << table << ": " << line;
    }
    test::Snapshot files = test::TakeSnapshot(folder_.Path());
    for (const std::string& name : c.made)
        EXPECT_EQ(files.erase(name), 1u) << name;
    EXPECT_EQ(files, expected);
    const std::vector<json> after = test::JsonLines(Run({"check"}).second);
    for (const auto& [table, index] : c.checkedAfter)
        EXPECT_EQ(test::LineOf(after, folder_.File(table))["index"], index) << table;
}

// Another program opens the table, which breaks the rebuild's lease on it.
void OpenTable(const test::ScratchDir& folder)
{
    const std::string table = folder.File("zakazky.db");
    EXPECT_TRUE(test::InAnotherProcess(
        [&] { return open(table.c_str(), O_RDWR | O_NONBLOCK) < 0 && errno == EWOULDBLOCK; }));
}

void NoChange(test::Snapshot&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rebuild,
    testing::Values(
        RebuildCase {"OutOfStepAfterTheCounter", [](const test::ScratchDir& f) { OutOfStepTable(f, true); },
                     {"--rebuild-index"}, {}, 1,
                     {{"zakazky.db", {"repaired", "out-of-step", "rebuilt", "zakazky.PX.old"}}},
                     [](test::Snapshot& s) {
                         s = test::WithCounters(s, {{"zakazky.db", 3988}});
                         s["zakazky.PX"] = EnginesIndex();
                         s["zakazky.PX.old"] = OutOfStepIndex();
                     },
                     {{"zakazky.db", "ok"}}},
        // A table keyed on two fields without an index, and an unkeyed one.
        RebuildCase {"MissingMadeUnkeyedLeft",
                     [](const test::ScratchDir& f) {
                         test::CopyFile(test::CorpusDir() / "pyparadox" / "test.db", f.File("bare.DB"));
                         test::CopyFile(test::CorpusDir() / "wdpl" / "a_League.DB", f.File("league.db"));
                     },
                     {"--rebuild-index"}, {}, 1,
                     {{"bare.DB", {"ok", "missing", "rebuilt", nullptr}}, {"league.db", {"ok", nullptr, nullptr, nullptr}}},
                     NoChange, {{"bare.DB", "ok"}, {"league.db", nullptr}}, {"bare.PX"}},
        RebuildCase {"OkLeftAlone",
                     [](const test::ScratchDir& f) {
                         test::CopyFile(Zakazky() / "zakazky.db", f.File("zakazky.db"));
                         test::CopyFile(Zakazky() / "zakazky.PX", f.File("zakazky.PX"));
                     },
                     {"--rebuild-index"}, {}, 0, {{"zakazky.db", {"ok", "ok", nullptr, nullptr}}}, NoChange,
                     {{"zakazky.db", "ok"}}},
        RebuildCase {"NotAskedFor", [](const test::ScratchDir& f) { OutOfStepTable(f, true); }, {}, {}, 1 | 4,
                     {{"zakazky.db", {"repaired", "out-of-step", nullptr, nullptr}}},
                     [](test::Snapshot& s) { s = test::WithCounters(s, {{"zakazky.db", 3988}}); },
                     {{"zakazky.db", "out-of-step"}}},
        // Text keys under a sort order whose collation is not implemented:
        // the counter is repaired, the index is not made.
        RebuildCase {"RefusedAsAGuess",
                     [](const test::ScratchDir& f) {
                         test::CopyFile(test::CorpusDir() / "broken" / "TypSammlung_counter-1" / "TypSammlung.DB",
                                        f.File("typ.db"));
                     },
                     {"--rebuild-index"}, {}, 1 | 4, {{"typ.db", {"repaired", "missing", "refused", nullptr}}},
                     [](test::Snapshot& s) { s = test::WithCounters(s, {{"typ.db", 5}}); },
                     {{"typ.db", "missing"}}},
        RebuildCase {"RefusedForAFolderUnderTheIndexsName",
                     [](const test::ScratchDir& f) {
                         test::CopyFile(Zakazky() / "zakazky.db", f.File("zakazky.db"));
                         std::filesystem::create_directory(f.Path() / "zakazky.px");
                     },
                     {"--rebuild-index"}, {}, 4, {{"zakazky.db", {"ok", "missing", "refused", nullptr}}}, NoChange,
                     {}},
        RebuildCase {"OpenedBeforeTheNewIndexTakesTheName", [](const test::ScratchDir& f) { OutOfStepTable(f); },
                     {"--rebuild-index"},
                     [](const test::ScratchDir& f, IndexStep step) {
                         if (step == IndexStep::Kept)
                             OpenTable(f);
                     },
                     4, {{"zakazky.db", {"ok", "out-of-step", "failed", nullptr}}}, NoChange,
                     {{"zakazky.db", "out-of-step"}}},
        RebuildCase {"OpenedOnceItHasTheName", [](const test::ScratchDir& f) { OutOfStepTable(f); },
                     {"--rebuild-index"},
                     [](const test::ScratchDir& f, IndexStep step) {
                         if (step == IndexStep::Replaced)
                             OpenTable(f);
                     },
                     4, {{"zakazky.db", {"ok", "out-of-step", "contested", "zakazky.PX.old"}}},
                     [](test::Snapshot& s) {
                         s["zakazky.PX"] = EnginesIndex();
                         s["zakazky.PX.old"] = OutOfStepIndex();
                     },
                     {{"zakazky.db", "ok"}}},
        // Copied over after it was examined: another file under its name.
        RebuildCase {"ReplacedBeforeTheHold", [](const test::ScratchDir& f) { OutOfStepTable(f); },
                     {"--rebuild-index"},
                     [](const test::ScratchDir& f, IndexStep step) {
                         if (step != IndexStep::BeforeHold)
                             return;
                         test::CopyFile(Zakazky() / "zakazky.db", f.File("copy"));
                         std::filesystem::rename(f.File("copy"), f.File("zakazky.db"));
                     },
                     4, {{"zakazky.db", {"ok", "out-of-step", "failed", nullptr}}}, NoChange,
                     {{"zakazky.db", "out-of-step"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A table named by its path in a folder that can be entered and written but
// not listed: its index cannot be found, so none is made to take its name.
TEST(RebuildInAFolderNotListed, LeavesTheIndexAsItWas)
{
    test::ScratchDir folder;
    test::CopyFile(Zakazky() / "zakazky.db", folder.File("zakazky.db"));
    test::CopyFile(Zakazky() / "zakazky.PX", folder.File("zakazky.PX"));
    const test::Snapshot before = test::TakeSnapshot(folder.Path());
    namespace fs = std::filesystem;
    fs::permissions(folder.Path(), fs::perms::owner_write | fs::perms::owner_exec);

    const test::CliRun run = test::RunCli({"repair", "--rebuild-index", "--format", "json", folder.File("zakazky.db")},
                                          test::BuiltCli(), test::WithoutReadOverride);
    fs::permissions(folder.Path(), fs::perms::owner_all);

    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    const json line = test::LineOf(test::JsonLines(run.out), folder.File("zakazky.db"));
    EXPECT_EQ(line["index_rebuild"], "failed") << line;
    EXPECT_EQ(line["index_message"],
              "The table's folder could not be listed (Permission denied), so its index cannot be found; nothing "
              "was written.")
        << line;
    EXPECT_EQ(test::TakeSnapshot(folder.Path()), before);
}

}  // namespace
}  // namespace ordwell
