#include "cli/CommandLine.h"
#include "repair/HeaderAutoInc.h"
#include "repair/RebuildIndex.h"
#include "tests/cli/CliTesting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"
#include "tests/support/posix/FuseMount.h"

#include <gtest/gtest.h>

#include <sstream>

// A folder on a FUSE mount, one of the file systems on which this system
// cannot see who else has a table open: repair writes there only when told
// to, beside a table's lock file only when told that too, and every line says
// where the table lies.
namespace ordwell {
namespace {

using nlohmann::json;

// Where the message names the table.
constexpr char kTable[] = "<table>";
constexpr char kNetworkRefusal[] = "Cannot open file \"<table>\". The table lies on a network share, where its use by "
                                   "other computers cannot be seen. Repair it on the server, or with ordwell-cli "
                                   "--allow-network";
constexpr char kLockFileRefusal[] = "Not written: zakazky.LCK lies beside the table, so a Paradox program has it open, "
                                    "or had it open when it crashed, and on a FUSE mount this system cannot see which. "
                                    "Close the table in every Paradox program, then give --ignore-lock-files.";

struct MountCase {
    const char* name;
    std::vector<std::string> arguments;  // the mounted folder follows
    bool lockFile;  // a Paradox program left zakazky.LCK
    int exitCode;
    const char* result;
    std::string message;
    std::map<std::string, std::int32_t> written;
    // A local table, ok, is examined before the mounted folder: what was
    // found of its file system must not stand for the mount's.
    bool localFirst = false;
};

void PrintTo(const MountCase& c, std::ostream* out) { *out << c.name; }

// The broken zakazky served at "mounted" through FUSE, a local copy of it
// beside.
template <typename Case>
class FuseMounted : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(scratch_.Path() / "served");
        std::filesystem::create_directory(scratch_.Path() / "mounted");
        test::CopyFolder(test::CorpusDir() / "broken" / "zakazky_counter-0", scratch_.Path() / "served");
        if (this->GetParam().lockFile)
            WriteLockFile();
        std::filesystem::create_directory(scratch_.Path() / "local");
        test::CopyFolder(test::CorpusDir() / "paradox-reader-net", scratch_.Path() / "local");
        try {
            mount_.emplace(Served(), Mounted());
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << "This machine cannot mount a FUSE file system: " << e.what();
        }
    }

    std::string Served() const { return scratch_.File("served"); }
    std::string Mounted() const { return scratch_.File("mounted"); }

    // repair --allow-network with the options over the mounted folder, in
    // this process: the lines of its report, its status as expected.
    std::vector<json> RepairMounted(const std::vector<std::string>& options, int exitCode)
    {
        std::vector<std::string> arguments {"repair", "--allow-network", "--format", "json"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(Mounted());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(cli::RunCommandLine(arguments, out, err), exitCode) << err.str();
        return test::JsonLines(out.str());
    }

    // What a Paradox program that opens the table leaves beside it.
    void WriteLockFile() { test::WriteAll(scratch_.File("served/zakazky.LCK"), test::Pattern(32)); }

    test::ScratchDir scratch_;
    std::optional<test::FuseMount> mount_;
};

class FuseMount : public FuseMounted<MountCase> {};

TEST_P(FuseMount, IsWrittenOnlyWhenAllowed)
{
    const MountCase& c = GetParam();
    const auto before = test::TakeSnapshot(Served());
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--format", "json"});
    if (c.localFirst)
        arguments.push_back(scratch_.File("local/zakazky.db"));
    arguments.push_back(Mounted());

    const test::CliRun run = test::RunCli(arguments);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    std::vector<json> lines = test::JsonLines(run.out);
    ASSERT_EQ(lines.size(), c.localFirst ? 3u : 2u) << run.out;
    if (c.localFirst) {
        EXPECT_EQ(lines[0]["result"], "ok");
        EXPECT_EQ(lines[0]["mount"], "local");
        lines.erase(lines.begin());
    }
    EXPECT_EQ(lines[0]["result"], c.result);
    EXPECT_EQ(lines[0]["mount"], "fuse");
    EXPECT_EQ(lines[0]["lock_file"], c.lockFile);
    std::string message = c.message;
    if (const std::size_t at = message.find(kTable); at != std::string::npos)
        message.replace(at, std::strlen(kTable), Mounted() + "/zakazky.db");
    EXPECT_EQ(lines[0]["message"].is_null() ? "" : lines[0]["message"].get<std::string>(), message);
    EXPECT_EQ(test::TakeSnapshot(Served()), test::WithCounters(before, c.written));
}

INSTANTIATE_TEST_SUITE_P(
    Mount, FuseMount,
    testing::Values(MountCase {"Check", {"check"}, false, 4, "needs-repair", "", {}},
                    MountCase {"Repair",
                               {"repair"},
                               false,
                               4,
                               "not-repaired",
                               kNetworkRefusal,
                               {}},
                    MountCase {"RepairAllowed", {"repair", "--allow-network"}, false, 1, "repaired", "",
                               {{"zakazky.db", 3988}}},
                    MountCase {"RepairAllowedBesideALockFile",
                               {"repair", "--allow-network"},
                               true,
                               4,
                               "not-repaired",
                               kLockFileRefusal,
                               {}},
                    MountCase {"CheckAfterALocalTable", {"check"}, false, 4, "needs-repair", "", {}, true},
                    MountCase {"RepairAfterALocalTable",
                               {"repair"},
                               false,
                               4,
                               "not-repaired",
                               kNetworkRefusal,
                               {},
                               true},
                    MountCase {"RepairAllowedBesideALockFileAfterALocalTable",
                               {"repair", "--allow-network"},
                               true,
                               4,
                               "not-repaired",
                               kLockFileRefusal,
                               {},
                               true},
                    MountCase {"RepairAllowedIgnoringTheLockFile",
                               {"repair", "--allow-network", "--ignore-lock-files"},
                               true,
                               1,
                               "repaired",
                               "",
                               {{"zakazky.db", 3988}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A Paradox program opens the table after the folder was listed, and its
// lock file appears: looked for by name right before the write, it stops the
// write; right after it, the write is not known to hold.
struct LateLockCase {
    const char* name;
    WriteStep appearsAt;
    std::vector<std::string> options;
    int exitCode;
    const char* result;
    std::string message;
    std::map<std::string, std::int32_t> written;
    bool lockFile = false;  // none when the folder is listed
};

void PrintTo(const LateLockCase& c, std::ostream* out) { *out << c.name; }

class LateLockFile : public FuseMounted<LateLockCase> {
protected:
    void TearDown() override { SetWriteStepHook(nullptr); }
};

TEST_P(LateLockFile, IsSeenAtTheWrite)
{
    const LateLockCase& c = GetParam();
    const auto before = test::TakeSnapshot(Served());
    SetWriteStepHook([&](WriteStep step, const std::string&) {
        if (step == c.appearsAt)
            WriteLockFile();
    });

    const std::vector<json> lines = RepairMounted(c.options, c.exitCode);

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["result"], c.result);
    EXPECT_EQ(lines[0]["mount"], "fuse");
    EXPECT_EQ(lines[0]["message"].is_null() ? "" : lines[0]["message"].get<std::string>(), c.message);
    auto after = test::WithCounters(before, c.written);
    after["zakazky.LCK"] = test::Pattern(32);
    EXPECT_EQ(test::TakeSnapshot(Served()), after);
}

INSTANTIATE_TEST_SUITE_P(
    Mount, LateLockFile,
    testing::Values(LateLockCase {"BeforeTheWrite", WriteStep::Held, {}, 4, "not-repaired", kLockFileRefusal, {}},
                    LateLockCase {"AfterTheWrite",
                                  WriteStep::Written,
                                  {},
                                  4,
                                  "contested",
                                  "The counter was written as 3988, but zakazky.LCK appeared beside the table while it "
                                  "was being written: a Paradox program opened it and may have changed the counter "
                                  "since: check the table again now, and repair it again if it needs it.",
                                  {{"zakazky.db", 3988}}},
                    LateLockCase {"Ignored", WriteStep::Held, {"--ignore-lock-files"}, 1, "repaired", "",
                                  {{"zakazky.db", 3988}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same for an index made anew: zakazky served with its counter as the
// engine left it and its index out of step. The lock file beside the table
// when the folder is listed, or appearing before the new index takes the
// index's name, stops the rebuild; appearing once it has, the rebuild is not
// known to hold.
struct IndexLockCase {
    const char* name;
    bool lockFile;  // when the folder is listed
    std::optional<IndexStep> appearsAt;
    std::vector<std::string> options;
    int exitCode;
    const char* rebuild;  // what the line says was done
    std::string message;
    bool rebuilt;  // the new index is in place, the old one kept
};

void PrintTo(const IndexLockCase& c, std::ostream* out) { *out << c.name; }

class IndexLockFile : public FuseMounted<IndexLockCase> {
protected:
    void TearDown() override { SetIndexStepHook(nullptr); }
};

TEST_P(IndexLockFile, StopsTheRebuildAsItStopsAWrite)
{
    const IndexLockCase& c = GetParam();
    ASSERT_TRUE(test::StoreCounter(scratch_.File("served/zakazky.db"), 3988));
    const test::Bytes enginesIndex = test::ReadAll(scratch_.File("served/zakazky.PX"));
    test::Bytes index = enginesIndex;
    ++index[2048 + 6 + 10 - 3];  // the count of the root's first entry
    test::WriteAll(scratch_.File("served/zakazky.PX"), index);
    auto expected = test::TakeSnapshot(Served());
    SetIndexStepHook([&](IndexStep step, const std::string&) {
        if (step == c.appearsAt)
            WriteLockFile();
    });
    std::vector<std::string> options {"--rebuild-index"};
    options.insert(options.end(), c.options.begin(), c.options.end());

    const std::vector<json> lines = RepairMounted(options, c.exitCode);

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["result"], "ok");
    EXPECT_EQ(lines[0]["index"], "out-of-step");
    EXPECT_EQ(lines[0]["index_rebuild"], c.rebuild);
    EXPECT_EQ(lines[0]["index_message"].is_null() ? "" : lines[0]["index_message"].get<std::string>(), c.message);
    expected["zakazky.LCK"] = test::Pattern(32);
    if (c.rebuilt) {
        expected["zakazky.PX"] = enginesIndex;
        expected["zakazky.PX.old"] = index;
    }
    EXPECT_EQ(test::TakeSnapshot(Served()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Mount, IndexLockFile,
    testing::Values(IndexLockCase {"WhenListed", true, std::nullopt, {}, 4, "refused", kLockFileRefusal, false},
                    IndexLockCase {"BeforeTheNewIndexTakesTheName", false, IndexStep::Kept, {}, 4, "refused",
                                   kLockFileRefusal, false},
                    IndexLockCase {"OnceItHasTheName", false, IndexStep::Replaced, {}, 4, "contested",
                                   "zakazky.LCK appeared beside the table while its new index was put in place: a "
                                   "Paradox program opened it, and may have changed the table meanwhile; check it "
                                   "again.",
                                   true},
                    IndexLockCase {"Ignored", true, std::nullopt, {"--ignore-lock-files"}, 1, "rebuilt", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
