/*
 * Tests the rebuild of a damaged or missing primary index by comparing snapshots of the whole
 * folder from before and after it. Parameterised suites cover damage that is mended, tables and
 * names that are refused, and steps made to fail through a hook; single tests add held files,
 * leftover names and an index that needs nothing. The usual path is damage, snapshot, Rebuild(),
 * then the returned fields, then the folder against either the same snapshot or the one
 * test::Rebuilt derives from it. Step hook and faults outlast a test body, so the fixture's
 * TearDown clears them.
 */
#include "format/ParadoxLayout.h"
#include "os/File.h"
#include "platform/Exceptions.h"
#include "repair/RebuildIndex.h"
#include "repair/TableFailure.h"
#include "tests/repair/RebuildTesting.h"
#include "tests/support/HeldFile.h"
#include "tests/support/IndexFile.h"
#include "tests/support/SystemText.h"
#include "tests/support/TableBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

// A copy of zakazky, its two-level index damaged in one way or another, made
// anew: what lies under each name of its folder afterwards, byte for byte.
namespace ordwell {
namespace {

using test::Bytes;
using test::RebuildTest;

// What the index's name holds after a rebuild.
enum class Holds {
    EnginesBytes,  // the engine's own file, made anew
    EnginesTree,   // the engine's tree, the rest of the header set by rule
};

// One kind of damage and what must lie in the folder afterwards. `name` also ends the test's name,
// as in IndexRebuild/Damaged.IsMadeAnewAndTheOldOneKept/CutShort, so it must be unique in the
// suite and hold nothing but ASCII letters, digits and underscores.
struct RebuildCase {
    const char* name;
    std::function<void(Bytes& index)> damage;  // an empty index is taken away
    // Whole files are compared where the old index still has its own full header. Where it is cut
    // to 40 bytes, comes from another table or is missing, the tree alone is compared.
    Holds holds;
    const char* indexName;  // as the rebuild names it
    bool kept;              // whether the damaged index is kept beside it
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; without it a failure would show the case as raw bytes.
void PrintTo(const RebuildCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class Damaged : public RebuildTest, public testing::WithParamInterface<RebuildCase> {};

TEST_P(Damaged, IsMadeAnewAndTheOldOneKept)
{
    const RebuildCase& c = GetParam();
    ChangeIndex(c.damage);
    // Taken after the damage, because the kept file is expected to hold the damaged bytes, not the
    // engine's.
    const test::Snapshot before = Files();

    const IndexRebuild rebuild = Rebuild();

    EXPECT_EQ(rebuild.result, IndexRebuildResult::Rebuilt) << rebuild.message;
    EXPECT_EQ(rebuild.refusal, std::nullopt);
    EXPECT_EQ(rebuild.indexName, c.indexName);
    EXPECT_EQ(rebuild.keptName, c.kept ? test::kKeptIndex : "");
    EXPECT_EQ(rebuild.message, "");
    const Bytes index = test::ReadAll(dir_.File(c.indexName));
    if (c.holds == Holds::EnginesBytes)
        EXPECT_EQ(index, EnginesIndex());
    else
        EXPECT_EQ(test::ReadIndexFile(index).tree, test::ReadIndexFile(EnginesIndex()).tree);
    // The index bytes come from the folder itself, so this does not judge them; the check above
    // did. It proves that no other file changed, that no working file is left and that the kept
    // copy equals the damaged index. With no index before, Rebuilt adds no kept name.
    EXPECT_EQ(Files(), test::Rebuilt(before, index, c.indexName));
}

// CountChanged writes at 4126 + 2 = 4128, the second word of entry 3 in index block 2. TreeLoops
// writes at 2058, the first word of entry 1 in block 1, and sets it to 1, that block's own number.
// CountsPastItsEnd keeps 2048 + 2048 + 100 = 4196 bytes: the header, one whole block and the start
// of the second.
INSTANTIATE_TEST_SUITE_P(
    IndexRebuild, Damaged,
    testing::Values(
        RebuildCase {"CountChanged",
                     [](Bytes& px) { test::PutStoredInteger(px, test::WordsOfEntry(2, 3) + 2, 12, 2); },
                     Holds::EnginesBytes, test::kRebuiltIndex, true},
        RebuildCase {"TreeLoops", [](Bytes& px) { test::PutStoredInteger(px, test::WordsOfEntry(1, 1), 1, 2); },
                     Holds::EnginesBytes, test::kRebuiltIndex, true},
        RebuildCase {"CutShort", [](Bytes& px) { px.resize(40); }, Holds::EnginesTree, test::kRebuiltIndex, true},
        RebuildCase {"CountsPastItsEnd", [](Bytes& px) { px.resize(2048 + 2048 + 100); }, Holds::EnginesBytes,
                     test::kRebuiltIndex, true},
        RebuildCase {"OfAnotherTable",
                     [](Bytes& px) { px = test::ReadAll(test::PathText(test::CorpusDir() / "wdpl" / "Daterate.PX")); },
                     Holds::EnginesTree, test::kRebuiltIndex, true},
        // Named as the table is, its extension in the same case.
        RebuildCase {"Missing", [](Bytes& px) { px.clear(); }, Holds::EnginesTree, "zakazky.px", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A table named by its path, its folder not held open, has its index made
// beside it all the same.
TEST_F(RebuildTest, TheTableNamedByItsPathAlone)
{
    ChangeIndex([](Bytes& px) { test::PutStoredInteger(px, test::WordsOfEntry(2, 3) + 2, 12, 2); });
    const test::Snapshot before = Files();

    // With false the PathAt is built from the full path alone, with no os::Folder behind it.
    const IndexRebuild rebuild = Rebuild(false);

    EXPECT_EQ(rebuild.result, IndexRebuildResult::Rebuilt) << rebuild.message;
    EXPECT_EQ(Files(), test::Rebuilt(before, EnginesIndex()));
}

// Without a call of ChangeIndex the copy still has the engine's own index, so AlreadyOk must come
// with no kept name and a folder equal to the snapshot.
TEST_F(RebuildTest, AnIndexInStepIsLeftAlone)
{
    const test::Snapshot before = Files();

    const IndexRebuild rebuild = Rebuild();

    EXPECT_EQ(rebuild.result, IndexRebuildResult::AlreadyOk);
    EXPECT_EQ(rebuild.keptName, "");
    EXPECT_EQ(Files(), before);
}

// Tables and names from which nothing is rebuilt: each says why, and every
// byte stays as it was.
struct RefusalCase {
    const char* name;
    // Runs before the snapshot is taken, so its own changes do not count as writes of the rebuild.
    std::function<void(const std::filesystem::path& folder)> make;
    TIndexRefusal refusal;
    std::string message;  // "<table>" stands for the table's path
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refused : public RebuildTest, public testing::WithParamInterface<RefusalCase> {};

// Edits the table in memory, where `change` may also shorten it, and writes the result back under
// the same name. Unlike ChangeIndex it has no special case for an empty result.
void ChangeTable(const std::filesystem::path& folder, const std::function<void(Bytes&)>& change)
{
    const std::string path = test::PathText(folder / test::kRebuiltTable);
    Bytes table = test::ReadAll(path);
    change(table);
    test::WriteAll(path, table);
}

TEST_P(Refused, WritesNothing)
{
    const RefusalCase& c = GetParam();
    c.make(dir_.Path());
    const test::Snapshot before = Files();

    const IndexRebuild rebuild = Rebuild();

    // The scratch folder's path is known only at run time, so the table's path is filled in here.
    // The 7 below is the length of "<table>", and just the first occurrence is replaced.
    std::string message = c.message;
    if (const std::size_t at = message.find("<table>"); at != std::string::npos)
        message.replace(at, 7, Table());
    EXPECT_EQ(rebuild.result, IndexRebuildResult::Refused);
    EXPECT_EQ(rebuild.refusal, c.refusal);
    EXPECT_EQ(rebuild.message, message);
    EXPECT_EQ(Files(), before);
}

// zakazky's table: 2 KiB header and blocks, records of 139 bytes.
std::size_t RecordAt(std::uint16_t block, std::size_t number)
{
    // Blocks and records count from 1, and 6 bytes of block header precede the first record:
    // RecordAt(1, 2) is 2048 + 0 + 6 + 139 = 2193. Neither argument may be 0, since the unsigned
    // subtraction would wrap.
    return 2048 + (block - 1u) * 2048u + 6 + (number - 1) * 139;
}

INSTANTIATE_TEST_SUITE_P(
    IndexRebuild, Refused,
    testing::Values(
        RefusalCase {"RecordsOutOfOrder",
                     [](const std::filesystem::path& folder) {
                         // Swaps the 4-byte keys of the first two records, at bytes 2054 and 2193,
                         // and leaves the rest of both in place, so that record 2 has the smaller
                         // key.
                         ChangeTable(folder, [](Bytes& db) {
                             std::swap_ranges(db.begin() + RecordAt(1, 1), db.begin() + RecordAt(1, 1) + 4,
                                              db.begin() + RecordAt(1, 2));
                         });
                     },
                     TIndexRefusal::OutOfOrder,
                     "Record 2 of block 1 has a key below the one before it: the records are out of key order, "
                     "which a new index would hide."},
        RefusalCase {"TableCutInItsHeader",
                     [](const std::filesystem::path& folder) {
                         ChangeTable(folder, [](Bytes& db) { db.resize(1000); });
                     },
                     TIndexRefusal::TableUnreadable,
                     "Corrupt table/index header.\nFile: <table>\nHeader size 2048 is beyond the end of the file at "
                     "1000 bytes."},
        RefusalCase {"ChainLoops",
                     [](const std::filesystem::path& folder) {
                         // Six bytes before the first record is the start of the block, byte 2048.
                         // The word there links to the next block, and block 1 now names itself.
                         ChangeTable(folder, [](Bytes& db) { paradox::PutU16(db, RecordAt(1, 1) - 6, 1); });
                     },
                     TIndexRefusal::TableUnreadable,
                     "Corrupt file - other than header.\nFile: <table>\nBlock 1 links to block 1, which comes "
                     "earlier in the chain: the chain loops."},
        // The last block of the chain, 285, holds 12 records.
        RefusalCase {"RecordsPastItsEnd",
                     [](const std::filesystem::path& folder) {
                         // Twelve records of 139 bytes from byte 583686 end at 585354, but the cut
                         // leaves 583686 + 94 = 583780 bytes, so the file ends inside the block's
                         // first record.
                         ChangeTable(folder, [](Bytes& db) { db.resize(RecordAt(285, 1) + 94); });
                     },
                     TIndexRefusal::TableUnreadable,
                     "Corrupt file - other than header.\nFile: <table>\nBlock 285 needs the file up to byte 585354, "
                     "but the file ends at byte 583780."},
        RefusalCase {"TableWithoutKey",
                     [](const std::filesystem::path& folder) {
                         // File type and key count change together, so that the header
                         // consistently describes a table without a key.
                         ChangeTable(folder, [](Bytes& db) {
                             db[paradox::fixed_header::kFileType] = paradox::kUnkeyedTable;
                             paradox::PutU16(db, paradox::fixed_header::kKeyFieldCount, 0);
                         });
                     },
                     TIndexRefusal::Header, "The table has no key fields, so it has no primary index."},
        RefusalCase {"FolderUnderTheIndexsName",
                     [](const std::filesystem::path& folder) {
                         // The table itself stays whole here. The file has to go first, because a
                         // folder cannot be created under a name that a file still has.
                         std::filesystem::remove(folder / test::kRebuiltIndex);
                         std::filesystem::create_directory(folder / test::kRebuiltIndex);
                     },
                     TIndexRefusal::NotAFile, "zakazky.PX is a folder, not an index file; nothing was written."}),
    [](const auto& info) { return std::string(info.param.name); });

// A step that fails leaves the old index as it was and takes away what it
// added; one that fails once the new index has the index's name says that it
// is not known to hold.
struct StepCase {
    const char* name;
    // The moment at which `fault` runs. Most faults just arm the next write, sync, rename or
    // close, so the step decides which piece of work they hit.
    IndexStep step;
    std::function<void(const std::filesystem::path& folder)> fault;
    IndexRebuildResult result;
    std::string message;
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class FailingStep : public RebuildTest, public testing::WithParamInterface<StepCase> {};

TEST_P(FailingStep, LeavesTheOldIndexOrSaysSo)
{
    const StepCase& c = GetParam();
    ChangeIndex([](Bytes& px) { test::PutStoredInteger(px, test::WordsOfEntry(2, 3) + 2, 12, 2); });
    const test::Snapshot before = Files();
    // The fault runs at the case's own step alone, while the path is checked at each step
    // reported. The lambda refers to locals of this body, so it must not be called once the body
    // has ended.
    SetIndexStepHook([&](IndexStep step, const std::string& path) {
        EXPECT_EQ(path, Index());
        if (step == c.step)
            c.fault(dir_.Path());
    });

    const IndexRebuild rebuild = Rebuild();

    EXPECT_EQ(rebuild.result, c.result);
    EXPECT_EQ(rebuild.message, c.message);
    // Failed means that the old index still has its name, so the folder must equal the snapshot
    // with no working file left over. Otherwise the new index is already in place, and the old one
    // is named and kept just as after a rebuild that succeeds.
    if (c.result == IndexRebuildResult::Failed) {
        EXPECT_EQ(rebuild.keptName, "");
        EXPECT_EQ(Files(), before);
    } else {
        EXPECT_EQ(rebuild.keptName, test::kKeptIndex);
        EXPECT_EQ(Files(), test::Rebuilt(before, EnginesIndex()));
    }
}

// Text and code belong to the same system error: the faults are armed with the code, and the
// messages are expected to carry the text. At namespace scope both can be used in the lambdas
// below without a capture.
const std::string kDiskFull = test::SystemText(test::SystemRefusal::DiskFull);
const int kDiskFullCode = test::SystemCode(test::SystemRefusal::DiskFull);

// The same fault means different things at different steps. A failed write at Held hits the new
// index, at Checked the copy of the old one. A failed sync at Held leaves the old index in force
// and gives Failed; at Replacing it strikes once the new index has the name, which gives
// Contested.
INSTANTIATE_TEST_SUITE_P(
    IndexRebuild, FailingStep,
    testing::Values(
        // Another file, of the same bytes, put in the examined table's place.
        StepCase {"TableReplaced", IndexStep::BeforeHold,
                  [](const std::filesystem::path& folder) {
                      // The copy has equal bytes but is another file, so content cannot tell the
                      // two apart; the identity that Rebuild() took beforehand can. The rename
                      // also removes zakazky.tmp, so the folder still matches the snapshot.
                      std::filesystem::copy_file(folder / test::kRebuiltTable, folder / "zakazky.tmp");
                      std::filesystem::rename(folder / "zakazky.tmp", folder / test::kRebuiltTable);
                  },
                  IndexRebuildResult::Failed, kNameLeadsElsewhere},
        StepCase {"NewIndexNotWritten", IndexStep::Held,
                  [](const std::filesystem::path&) { os::faults::FailNextWrite(kDiskFullCode); },
                  IndexRebuildResult::Failed, kDiskFull},
        StepCase {"NewIndexNotStored", IndexStep::Held,
                  [](const std::filesystem::path&) { os::faults::FailNextSync(kDiskFullCode); },
                  IndexRebuildResult::Failed, kDiskFull},
        StepCase {"OldIndexNotCopied", IndexStep::Checked,
                  [](const std::filesystem::path&) { os::faults::FailNextWrite(kDiskFullCode); },
                  IndexRebuildResult::Failed, kDiskFull},
        StepCase {"NotRenamed", IndexStep::Replacing,
                  [](const std::filesystem::path&) { os::faults::FailNextRename(kDiskFullCode); },
                  IndexRebuildResult::Failed, kDiskFull},
        StepCase {"NameNotStored", IndexStep::Replacing,
                  [](const std::filesystem::path&) { os::faults::FailNextSync(kDiskFullCode); },
                  IndexRebuildResult::Contested,
                  "The new index is in place, but the system could not say that it is stored on the disk: "
                      + kDiskFull + "."},
        StepCase {"NotClosed", IndexStep::Replaced,
                  [](const std::filesystem::path&) { os::faults::FailNextClose(kDiskFullCode); },
                  IndexRebuildResult::Contested,
                  "The new index is in place, but the system could not say that it is stored on the disk: "
                      + kDiskFull + "."}),
    [](const auto& info) { return std::string(info.param.name); });

// Names from an earlier rebuild that was stopped are left alone: the next
// one takes the names after them.
TEST_F(RebuildTest, NamesLeftOverAreNotTaken)
{
    ChangeIndex([](Bytes& px) { test::PutStoredInteger(px, test::WordsOfEntry(2, 3) + 2, 12, 2); });
    // The leftovers have different contents, 10 and 20 bytes long, so that overwriting or swapping
    // either would show against the snapshot.
    test::WriteAll(dir_.File("zakazky.PX.new"), test::Pattern(10));
    test::WriteAll(dir_.File(test::kKeptIndex), test::Pattern(20));
    const test::Snapshot before = Files();

    const IndexRebuild rebuild = Rebuild();

    EXPECT_EQ(rebuild.result, IndexRebuildResult::Rebuilt);
    EXPECT_EQ(rebuild.keptName, "zakazky.PX.old2");
    // The damaged index is expected under .old2, while .new and .old stay in the snapshot with
    // their patterns.
    EXPECT_EQ(Files(), test::Rebuilt(before, EnginesIndex(), test::kRebuiltIndex, "zakazky.PX.old2"));
}

// Another program with the table or its index open keeps the rebuild out.
TEST_F(RebuildTest, AFileHeldElsewhereIsNotRebuilt)
{
    ChangeIndex([](Bytes& px) { test::PutStoredInteger(px, test::WordsOfEntry(2, 3) + 2, 12, 2); });
    const test::Snapshot before = Files();
    for (const std::string& held : {Table(), Index()}) {
        // Lives for one turn of the loop, so the table is released before the index is held.
        const test::HeldFile holder(held, test::HeldFile::Hold::Open);
        try {
            // Coming back from this call is itself a failure. The catch takes nothing but
            // ETableFailed, so an exception of another type fails the test as well.
            Rebuild();
            ADD_FAILURE() << "rebuilt while " << held << " was held";
        } catch (const ETableFailed& failure) {
            EXPECT_EQ(failure.Problem(), TableProblem::Busy);
            EXPECT_EQ(failure.Message(),
                      "Cannot open file \"" + held + "\". " + test::SystemText(test::SystemRefusal::Busy));
        }
        // Compared while the file is still held, since the holder goes only at the end of the
        // turn.
        EXPECT_EQ(Files(), before);
    }
}

}  // namespace
}  // namespace ordwell
