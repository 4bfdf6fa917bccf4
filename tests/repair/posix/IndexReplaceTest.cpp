#include "platform/Exceptions.h"
#include "repair/RebuildIndex.h"
#include "repair/TableFailure.h"
#include "tests/repair/RebuildTesting.h"
#include "tests/support/IndexFile.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/posix/OtherProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// What only POSIX shows of a rebuild: a program stopped at any step, leases
// broken by other programs, the new index's owner and permissions, and
// things that are no files under the index's name.
namespace ordwell {
namespace {

using test::InAnotherProcess;
using test::Bytes;
using test::RebuildTest;

void DamageCount(Bytes& px)
{
    test::PutStoredInteger(px, test::WordsOfEntry(2, 3) + 2, 12, 2);
}

// Stopped at a step, the program leaves under the index's name the old index
// whole or the new one whole, never neither; a rebuild after it goes on past
// what the stopped one left.
struct StopCase {
    const char* name;
    IndexStep step;
    bool newInPlace;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StoppedAt : public RebuildTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StoppedAt, LeavesOneWholeIndex)
{
    const StopCase& c = GetParam();
    ChangeIndex(DamageCount);
    const Bytes damaged = test::ReadAll(Index());

    const bool stopped = InAnotherProcess([&] {
        SetIndexStepHook([&](IndexStep step, const std::string&) {
            if (step == c.step)
                _exit(0);  // as a kill does: nothing tidied away
        });
        Rebuild();
        return false;
    });

    ASSERT_TRUE(stopped);
    EXPECT_EQ(test::ReadAll(Index()), c.newInPlace ? EnginesIndex() : damaged);
    const IndexRebuild after = Rebuild();
    EXPECT_EQ(after.result, c.newInPlace ? IndexRebuildResult::AlreadyOk : IndexRebuildResult::Rebuilt);
    EXPECT_EQ(test::ReadAll(Index()), EnginesIndex());
}

INSTANTIATE_TEST_SUITE_P(IndexRebuild, StoppedAt,
                         testing::Values(StopCase {"BeforeHold", IndexStep::BeforeHold, false},
                                         StopCase {"Held", IndexStep::Held, false},
                                         StopCase {"Written", IndexStep::Written, false},
                                         StopCase {"Checked", IndexStep::Checked, false},
                                         StopCase {"Kept", IndexStep::Kept, false},
                                         StopCase {"Replacing", IndexStep::Replacing, false},
                                         StopCase {"Replaced", IndexStep::Replaced, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program opens the table or its index while they are held: before
// the new index takes the index's name nothing changes; after it, the
// rebuild is not known to hold.
struct OpenerCase {
    const char* name;
    IndexStep step;
    const char* opened;  // the file's name in the folder
    IndexRebuildResult result;
    std::string message;
};

void PrintTo(const OpenerCase& c, std::ostream* out) { *out << c.name; }

class OpenedMeanwhile : public RebuildTest, public testing::WithParamInterface<OpenerCase> {};

TEST_P(OpenedMeanwhile, IsNeverARebuild)
{
    const OpenerCase& c = GetParam();
    ChangeIndex(DamageCount);
    const test::Snapshot before = Files();
    bool keptOut = false;
    SetIndexStepHook([&](IndexStep step, const std::string&) {
        if (step != c.step)
            return;
        // A waiting open would wait for this very process: ask without waiting.
        keptOut = InAnotherProcess([&] {
            const int fd = open(dir_.File(c.opened).c_str(), O_RDONLY | O_NONBLOCK);
            return fd < 0 && errno == EWOULDBLOCK;
        });
    });

    const IndexRebuild rebuild = Rebuild();

    EXPECT_TRUE(keptOut);
    EXPECT_EQ(rebuild.result, c.result);
    EXPECT_EQ(rebuild.message, c.message);
    EXPECT_EQ(Files(),
              c.result == IndexRebuildResult::Failed ? before : test::Rebuilt(before, EnginesIndex()));
}

constexpr char kOpenedMeanwhile[] = "Another program opened the table or its index while the index was being "
                                    "rebuilt; nothing was changed. Run the repair again.";

INSTANTIATE_TEST_SUITE_P(
    IndexRebuild, OpenedMeanwhile,
    testing::Values(OpenerCase {"TableBeforeTheWrite", IndexStep::Held, test::kRebuiltTable,
                                IndexRebuildResult::Failed, kOpenedMeanwhile},
                    OpenerCase {"IndexOnceCopied", IndexStep::Kept, test::kRebuiltIndex, IndexRebuildResult::Failed,
                                kOpenedMeanwhile},
                    OpenerCase {"TableOnceReplaced", IndexStep::Replaced, test::kRebuiltTable,
                                IndexRebuildResult::Contested,
                                "Another program opened the table while its new index was put in place, and may "
                                "have changed the table meanwhile; check it again."}),
    [](const auto& info) { return std::string(info.param.name); });

// A new index that the check does not find in step with the table is never
// put in place.
TEST_F(RebuildTest, ANewIndexThatDoesNotReadBackIsNotPutInPlace)
{
    ChangeIndex(DamageCount);
    const test::Snapshot before = Files();
    SetIndexStepHook([&](IndexStep step, const std::string&) {
        if (step != IndexStep::Written)
            return;
        Bytes written = test::ReadAll(dir_.File("zakazky.PX.new"));
        test::PutStoredInteger(written, test::WordsOfEntry(3, 1) + 2, 1, 2);
        test::WriteAll(dir_.File("zakazky.PX.new"), written);
    });

    const IndexRebuild rebuild = Rebuild();

    EXPECT_EQ(rebuild.result, IndexRebuildResult::Failed);
    EXPECT_EQ(rebuild.message, "The new index, read back, is not in step with the table (level-1 entry 204 counts "
                               "1 record; block 204 holds 14); nothing was changed.");
    EXPECT_EQ(Files(), before);
}

// Other users of the folder keep their rights to the index: the new one has
// the old one's owner and permissions, or without an old one the table's.
TEST_F(RebuildTest, TheNewIndexHasTheOwnerAndPermissionsOfTheOldOneOrTheTable)
{
    const bool root = geteuid() == 0;
    for (const bool withOldIndex : {true, false}) {
        ChangeIndex(withOldIndex ? DamageCount : [](Bytes& px) { px.clear(); });
        const std::string model = withOldIndex ? Index() : Table();
        const std::string made = withOldIndex ? Index() : dir_.File("zakazky.px");
        ASSERT_EQ(chmod(model.c_str(), 0664), 0);
        if (root) {
            ASSERT_EQ(chown(model.c_str(), 4243, 4244), 0);
        }
        struct stat before {};
        ASSERT_EQ(stat(model.c_str(), &before), 0);

        const IndexRebuild rebuild = Rebuild();

        ASSERT_EQ(rebuild.result, IndexRebuildResult::Rebuilt) << rebuild.message;
        struct stat after {};
        ASSERT_EQ(stat(made.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, 0664u);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        std::filesystem::remove(test::PathOf(made));
        test::WriteAll(Index(), EnginesIndex());
    }
}

// Things other than a file under the index's name are left as they are.
struct OddCase {
    const char* name;
    std::function<void(const std::string& index, const std::string& outside)> make;
    std::string message;
};

void PrintTo(const OddCase& c, std::ostream* out) { *out << c.name; }

class OddIndex : public RebuildTest, public testing::WithParamInterface<OddCase> {};

TEST_P(OddIndex, IsRefused)
{
    const OddCase& c = GetParam();
    test::ScratchDir outside;
    const std::string letter = outside.File("letter.txt");
    test::WriteAll(letter, test::Pattern(300));
    std::filesystem::remove(test::PathOf(Index()));
    c.make(Index(), letter);
    const test::Snapshot before = Files();

    const IndexRebuild rebuild = Rebuild();

    EXPECT_EQ(rebuild.result, IndexRebuildResult::Refused);
    EXPECT_EQ(rebuild.refusal, TIndexRefusal::NotAFile);
    EXPECT_EQ(rebuild.message, c.message);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(test::ReadAll(letter), test::Pattern(300));
}

INSTANTIATE_TEST_SUITE_P(
    IndexRebuild, OddIndex,
    testing::Values(OddCase {"Fifo", [](const std::string& index, const std::string&) { mkfifo(index.c_str(), 0644); },
                             "zakazky.PX is a FIFO, socket or device, not an index file; nothing was written."},
                    OddCase {"LinkToAFile",
                             [](const std::string& index, const std::string& outside) {
                                 symlink(outside.c_str(), index.c_str());
                             },
                             "zakazky.PX is a link, not an index file; nothing was written."},
                    OddCase {"LinkToNothing",
                             [](const std::string& index, const std::string&) {
                                 symlink("/nonexistent/zakazky.PX", index.c_str());
                             },
                             "zakazky.PX is a link, not an index file; nothing was written."},
                    // Another case of letters: the same name where Paradox looks.
                    OddCase {"FolderNamedInOtherCase",
                             [](const std::string& index, const std::string&) {
                                 mkdir((index.substr(0, index.size() - 2) + "px").c_str(), 0755);
                             },
                             "zakazky.px is a folder, not an index file; nothing was written."}),
    [](const auto& info) { return std::string(info.param.name); });

// A link put under the table's or the index's name after the folder was
// listed is never written through: the holds refuse it, and the file it
// leads to is left as it was.
struct LinkedCase {
    const char* name;
    bool table;  // the table's name, else the index's
    std::string failure;  // "" for the refusal of the index
};

void PrintTo(const LinkedCase& c, std::ostream* out) { *out << c.name; }

class LinkedAfterTheListing : public RebuildTest, public testing::WithParamInterface<LinkedCase> {};

TEST_P(LinkedAfterTheListing, IsNotWrittenThrough)
{
    const LinkedCase& c = GetParam();
    ChangeIndex(DamageCount);
    test::ScratchDir outside;
    const std::string copy = outside.File("copy");
    const std::string named = c.table ? Table() : Index();
    test::WriteAll(copy, test::ReadAll(named));
    const Bytes copied = test::ReadAll(copy);
    SetIndexStepHook([&](IndexStep step, const std::string&) {
        if (step != IndexStep::BeforeHold)
            return;
        std::filesystem::remove(test::PathOf(named));
        ASSERT_EQ(symlink(copy.c_str(), named.c_str()), 0);
    });
    std::optional<IndexRebuild> rebuild;
    std::string failure;
    try {
        rebuild = Rebuild();
    } catch (const ETableFailed& e) {
        failure = e.Message();
    }

    std::string expected = c.failure;
    if (const std::size_t at = expected.find("<table>"); at != std::string::npos)
        expected.replace(at, 7, Table());
    EXPECT_EQ(failure, expected);
    if (!c.table) {
        ASSERT_TRUE(rebuild);
        EXPECT_EQ(rebuild->result, IndexRebuildResult::Refused);
        EXPECT_EQ(rebuild->refusal, TIndexRefusal::NotAFile);
    }
    EXPECT_EQ(test::ReadAll(copy), copied);
    EXPECT_EQ(test::TakeSnapshot(outside.Path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    IndexRebuild, LinkedAfterTheListing,
    testing::Values(LinkedCase {"Table", true,
                                "Cannot open file \"<table>\". The name is a symbolic link, which is not written "
                                "through"},
                    LinkedCase {"Index", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
