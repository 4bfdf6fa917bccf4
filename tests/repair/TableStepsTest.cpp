/*
 * Tests examining and repairing a single table, each on a copy or a built file in a scratch
 * folder. One group checks the decision drawn from counter and values, another which of two
 * exception types a failure raises and with what message, and a third when a looping chain matters
 * in a table without an auto-increment field. The last group examines first and then repairs with
 * that result, since the repair takes the examination as input; a hook or a holder acts in
 * between. Folder snapshots show that no other byte changed.
 */
#include "platform/FolderFiles.h"
#include "platform/Session.h"
#include "platform/Table.h"
#include "repair/ExamineTable.h"
#include "repair/HeaderAutoInc.h"
#include "repair/RepairTable.h"
#include "repair/TableFailure.h"
#include "tests/support/HeldFile.h"
#include "tests/support/Snapshot.h"
#include "tests/support/SystemText.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// The per-table steps that the window's scan and the command line share.
namespace ordwell {
namespace {

using test::TakeSnapshot;
using test::WithCounters;

// Reads the counter from the header without the engine, compares it with the last record, checks
// no index and moves to the last record of every table. The other rules go through the engine and
// leave the last two settings at their defaults.
constexpr ExamineRules kWindow {CounterSource::HeaderReader, Comparison::LastRecord, nullptr, true};
constexpr ExamineRules kHighest {CounterSource::Engine, Comparison::Highest};

struct DecisionCase {
    const char* name;
    const char* folder;  // in the corpus
    const char* table;
    ExamineRules rules;
    Decision decision;
    std::int32_t target;  // when it needs repair
};

void PrintTo(const DecisionCase& c, std::ostream* out) { *out << c.name; }

class Decides : public testing::TestWithParam<DecisionCase> {};

TEST_P(Decides, FromTheCounterAndTheValueTheRulesCompareWith)
{
    const DecisionCase& c = GetParam();
    test::ScratchDir dir;
    // Takes the whole folder, so that the snapshots also cover the files that lie beside the
    // table.
    test::CopyFolder(test::CorpusDir() / c.folder, dir.Path());
    const auto before = TakeSnapshot(dir.Path());
    TTable table;

    const TableExamination examined = ExamineTable(table, dir.File(c.table), c.rules);

    EXPECT_EQ(examined.decision, c.decision);
    // The target means something only for a table that needs repair; the 0 in the other rows is
    // not compared.
    if (c.decision == Decision::NeedsRepair) {
        EXPECT_EQ(examined.target, c.target);
    }
    // An examination has to leave the table closed and its folder byte for byte as it was.
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(TakeSnapshot(dir.Path()), before);
}

// The first two rows examine the same file: its counter 3 is enough against the last value 2 but
// not against the highest value 5, which becomes the target. An empty table counts as 0, so a
// counter of -1 is too low and the target is 0.
INSTANTIATE_TEST_SUITE_P(
    Corpus, Decides,
    testing::Values(
        // The last record holds 2, the highest value 5, the counter 3.
        DecisionCase {"AboveTheLastIsOkForTheWindow", "broken/TypSammlung_counter-3-above-last-below-max",
                      "TypSammlung.DB", kWindow, Decision::Ok, 0},
        DecisionCase {"BelowTheHighestNeedsRepair", "broken/TypSammlung_counter-3-above-last-below-max",
                      "TypSammlung.DB", kHighest, Decision::NeedsRepair, 5},
        DecisionCase {"BelowTheLastForTheWindow", "broken/TypSammlung_counter-1", "TypSammlung.DB", kWindow,
                      Decision::NeedsRepair, 2},
        DecisionCase {"EmptyTableWithANegativeCounter", "broken/Relatorio_counter-minus-1", "Relatorio.DB",
                      kHighest, Decision::NeedsRepair, 0},
        DecisionCase {"CounterAboveBoth", "paradoxdriver/db", "CUSTOMER.DB", kHighest, Decision::Ok, 0},
        // The counter's bytes hold 16 in a table without an auto-increment field.
        DecisionCase {"NoAutoIncFieldForTheWindow", "paradoxdriver/mtdemo", "FILMS.DB", kWindow,
                      Decision::NoAutoIncField, 0},
        DecisionCase {"NoAutoIncField", "paradoxdriver/mtdemo", "FILMS.DB", kHighest, Decision::NoAutoIncField, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Failures keep their message and say whose they are: the table's, so that a
// run can go on, or the environment's, which ends it.
struct FailureCase {
    const char* name;
    std::function<void(const test::ScratchDir&)> make;  // makes table.db
    bool heldByAWriter;
    ExamineRules rules;
    // Used twice: it selects the session without an engine, and it says which exception type must
    // arrive.
    bool environment;
    std::string message;  // "<path>" stands for the table's path
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailsAs : public testing::TestWithParam<FailureCase> {};

TEST_P(FailsAs, TheTablesOrTheEnvironments)
{
    const FailureCase& c = GetParam();
    test::ScratchDir dir;
    c.make(dir);
    const std::string path = dir.File("table.db");
    // Declared outside the condition so that the lock, once taken, lasts until the test ends.
    std::optional<test::HeldFile> holder;
    if (c.heldByAWriter)
        holder.emplace(path, test::HeldFile::Hold::WriteLock);
    // Looks for the engine in the scratch folder, which holds nothing but the table, so starting
    // the engine fails.
    Session noEngine({test::PathText(dir.Path())});
    Session& session = c.environment ? noEngine : Session::Default();
    TTable table(session);

    std::string message;
    bool environment = false;
    try {
        ExamineTable(table, path, c.rules);
        // Reached when nothing was thrown. An exception of a type not caught below leaves the test
        // body and fails the test as well.
        ADD_FAILURE() << "examined";
    } catch (const ETableFailed& e) {
        message = e.Message();
    } catch (const EEnvironmentFailed& e) {
        message = e.Message();
        environment = true;
    }

    EXPECT_EQ(environment, c.environment);
    std::string expected = c.message;
    // Puts the real path in place of the 6 characters of the marker. A message without the marker,
    // such as the header reader's, is compared as it stands.
    if (const auto at = expected.find("<path>"); at != std::string::npos)
        expected.replace(at, 6, path);
    EXPECT_EQ(message, expected);
}

void ZakazkyTable(const test::ScratchDir& dir)
{
    test::CopyFile(test::CorpusDir() / "broken" / "zakazky_counter-0" / "zakazky.db", dir.File("table.db"));
}

// The 40 bytes are examined with the window's rules, because the expected message comes from
// reading the header directly. The row without an engine uses a table that reads well elsewhere,
// so the failure can only come from the session.
INSTANTIATE_TEST_SUITE_P(
    Table, FailsAs,
    testing::Values(
        FailureCase {"NotATable",
                     [](const test::ScratchDir& dir) {
                         test::CopyFile(test::CorpusDir() / "sqlite-named-db" / "country.db", dir.File("table.db"));
                     },
                     false, kHighest, false,
                     "Unknown table type.\nFile: <path>\nThe file is an SQLite database, not a Paradox table."},
        FailureCase {"TooShortForTheHeaderReader",
                     [](const test::ScratchDir& dir) { test::WriteAll(dir.File("table.db"), test::Pattern(40)); },
                     false, kWindow, false, "Stream read error"},
        FailureCase {"HeldByAWriter", ZakazkyTable, true, kHighest, false, "Table is busy.\nFile: <path>"},
        FailureCase {"EngineMissing", ZakazkyTable, false, kHighest, true,
                     "An error occurred while attempting to initialize the Borland Database Engine (error $2108)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A table without an auto-increment field whose chain loops. Nothing of its
// records is compared, so its chain is walked, and the table fails, only
// where the rules read every table's structure: the window's steps, which
// move to every table's last record, and the index check.
struct WithoutAutoIncCase {
    const char* name;
    bool keyed;
    bool checkIndex;
    bool lastOfEveryTable;
    bool fails;
};

void PrintTo(const WithoutAutoIncCase& c, std::ostream* out) { *out << c.name; }

class LoopingChainWithoutAutoInc : public testing::TestWithParam<WithoutAutoIncCase> {};

TEST_P(LoopingChainWithoutAutoInc, FailsTheTableOnlyWhereTheRulesWalkEveryChain)
{
    const WithoutAutoIncCase& c = GetParam();
    test::ScratchDir dir;
    const std::string path = dir.File("table.db");
    // Neither field is an auto-increment field. Block 1 links to block 2 and block 2 back to block
    // 1, so any walk along the chain must run into the loop.
    test::TableBuilder builder({{test::TableBuilder::kLong, 4}, {test::TableBuilder::kAlpha, 10}});
    builder.SetKeyFields(c.keyed ? 1 : 0);
    builder.AddBlock(2, 0, {{1}});
    builder.AddBlock(1, 1, {{2}});
    test::WriteAll(path, builder.Build());
    // The rules keep a pointer to this object, so it has to outlive both calls of ExamineTable.
    const FolderFiles folder {os::PathAt(path)};
    const ExamineRules rules {CounterSource::Engine, Comparison::Highest, c.checkIndex ? &folder : nullptr,
                              c.lastOfEveryTable};
    TTable table;

    // The same damaged file must be examined without complaint here, which shows that its chain
    // was not walked.
    if (!c.fails) {
        EXPECT_EQ(ExamineTable(table, path, rules).decision, Decision::NoAutoIncField);
        return;
    }
    try {
        ExamineTable(table, path, rules);
        ADD_FAILURE() << "examined";
    } catch (const ETableFailed& e) {
        EXPECT_EQ(e.Message(), "Corrupt file - other than header.\nFile: " + path
                                   + "\nBlock 2 links to block 1, which comes earlier in the chain: the chain loops.");
    }
}

// Either the index check or the move to the last record is enough to make the table fail; having a
// key changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, LoopingChainWithoutAutoInc,
    testing::Values(WithoutAutoIncCase {"WithoutTheIndexCheck", false, false, false, false},
                    WithoutAutoIncCase {"KeyedWithoutTheIndexCheck", true, false, false, false},
                    WithoutAutoIncCase {"WithTheIndexCheck", false, true, false, true},
                    WithoutAutoIncCase {"KeyedWithTheIndexCheck", true, true, false, true},
                    WithoutAutoIncCase {"MovedToEveryTablesLastRecord", false, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The write reports what it found and what it left, also when another program
// raised the counter between the examination and the write.
struct RepairCase {
    const char* name;
    // The counter that the hook stores before the write; without a value no hook is set.
    std::optional<std::int32_t> raisedTo;
    HeaderWriteResult result;
    std::int32_t oldCounter;
    std::int32_t newCounter;
};

void PrintTo(const RepairCase& c, std::ostream* out) { *out << c.name; }

class Repairs : public testing::TestWithParam<RepairCase> {
protected:
    // The hook outlives the test that set it and refers to that test's local variables, so it must
    // be removed even when an assertion ends the test early.
    void TearDown() override { SetWriteStepHook(nullptr); }
};

// Its counter says 0, its last and highest value is 3988.
TEST_P(Repairs, AndReportsTheOldAndNewCounter)
{
    const RepairCase& c = GetParam();
    test::ScratchDir dir;
    ZakazkyTable(dir);
    const std::string path = dir.File("table.db");
    TTable table;
    const TableExamination examined = ExamineTable(table, path, kHighest);
    if (c.raisedTo)
        SetWriteStepHook([&](WriteStep step, const std::string&) {
            // This step comes after the examination and before the repair opens the file, so the
            // repair meets a counter that the examination did not see.
            if (step == WriteStep::BeforeOpen) {
                ASSERT_TRUE(test::StoreCounter(path, *c.raisedTo));
            }
        });
    // Taken before the hook runs. The expected state is this one with the counter alone replaced,
    // whether the repair or the hook wrote it.
    const auto before = TakeSnapshot(dir.Path());

    const TableRepair repair = RepairTable(path, examined);

    EXPECT_EQ(repair.result, c.result);
    EXPECT_EQ(repair.oldCounter, c.oldCounter);
    EXPECT_EQ(repair.newCounter, c.newCounter);
    EXPECT_EQ(TakeSnapshot(dir.Path()), WithCounters(before, {{"table.db", c.newCounter}}));
}

// A counter raised to 100 is still below 3988: it is raised further, and 100, not the examined 0,
// is reported as the old one. At 4000 nothing is written, and both counters read 4000.
INSTANTIATE_TEST_SUITE_P(Table, Repairs,
                         testing::Values(RepairCase {"AsExamined", std::nullopt, HeaderWriteResult::Raised, 0, 3988},
                                         RepairCase {"RaisedMeanwhileBelow", 100, HeaderWriteResult::Raised, 100, 3988},
                                         RepairCase {"RaisedMeanwhileAbove", 4000, HeaderWriteResult::AlreadyHigh,
                                                     4000, 4000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RepairTable, OfAFileHeldElsewhereIsTheTablesFailure)
{
    test::ScratchDir dir;
    ZakazkyTable(dir);
    const std::string path = dir.File("table.db");
    TTable table;
    const TableExamination examined = ExamineTable(table, path, kHighest);
    // Opened after the examination, so that it is the repair that meets the holder. It takes no
    // lock: an open handle is enough to stop the write.
    const test::HeldFile holder(path, test::HeldFile::Hold::Open);
    const auto before = TakeSnapshot(dir.Path());

    try {
        RepairTable(path, examined);
        ADD_FAILURE() << "repaired";
    } catch (const ETableFailed& e) {
        // The refusal arrives as an exception and not as a result, with the system's own words for
        // a busy file after the path.
        EXPECT_EQ(e.Message(), "Cannot open file \"" + path + "\". " + test::SystemText(test::SystemRefusal::Busy));
    }
    EXPECT_EQ(TakeSnapshot(dir.Path()), before);
}

}  // namespace
}  // namespace ordwell
