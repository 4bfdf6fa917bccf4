#include "os/File.h"
#include "repair/HeaderAutoInc.h"
#include "tests/repair/ScanTesting.h"
#include "tests/support/HeldFile.h"
#include "tests/support/Snapshot.h"
#include "tests/support/SystemText.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

// Other programs at work on a table while it is repaired, told apart by
// Windows' own share modes: each case checks the row and every byte.
namespace ordwell {
namespace {

using test::HeldFile;

// Its last record holds 3988 and its counter says 0.
constexpr char kTable[] = "zakazky.db";
constexpr std::int32_t kLastValue = 3988;

class Sharing : public test::ScanTest {
protected:
    void SetUp() override
    {
        ScanTest::SetUp();
        test::CopyFolder(test::CorpusDir() / "broken" / "zakazky_counter-0", dir_.Path());
        before_ = test::TakeSnapshot(dir_.Path());
    }
    void TearDown() override
    {
        SetWriteStepHook(nullptr);
        ScanTest::TearDown();
    }

    std::string Table() const { return dir_.File(kTable); }

    test::ScanOutcome ScanFolder() { return test::ScanToTheEnd(test::PathText(dir_.Path())); }

    test::ScratchDir dir_;
    test::Snapshot before_;
};

struct HolderCase {
    const char* name;
    HeldFile::Hold hold;
};

void PrintTo(const HolderCase& c, std::ostream* out) { *out << c.name; }

class HeldElsewhere : public Sharing, public testing::WithParamInterface<HolderCase> {};

// Whatever another process shares, the exclusive open fails with the system's
// sharing violation and the scan ends there, the table unwritten: where the
// holder lets others read, at the write; where it does not, at the first read.
TEST_P(HeldElsewhere, EndsTheScanWithTheSharingViolationAndWritesNothing)
{
    test::ScanOutcome outcome;
    {
        const HeldFile holder(Table(), GetParam().hold);
        outcome = ScanFolder();
    }

    EXPECT_EQ(outcome.failure,
              "Cannot open file \"" + Table() + "\". " + test::SystemText(test::SystemRefusal::Busy));
    EXPECT_EQ(outcome.rows.Results(), (test::RowResults {{kTable, std::nullopt}}));
    EXPECT_EQ(test::TakeSnapshot(dir_.Path()), before_);
}

INSTANTIATE_TEST_SUITE_P(Table, HeldElsewhere,
                         testing::Values(HolderCase {"SharesReadingAndWriting", HeldFile::Hold::Open},
                                         HolderCase {"SharesReadingOnly", HeldFile::Hold::ReadLock},
                                         HolderCase {"SharesNothing", HeldFile::Hold::WriteLock}),
                         [](const auto& info) { return std::string(info.param.name); });

// While the writer holds the table, no other program can open it, nor give
// its name to another file.
TEST_F(Sharing, WhileHeldOthersAreKeptOutAndTheNameStaysWithTheTable)
{
    bool othersKeptOut = false;
    bool nameKept = false;
    SetWriteStepHook([&](WriteStep step, const std::string&) {
        if (step != WriteStep::Held)
            return;
        try {
            HeldFile another(Table(), HeldFile::Hold::Open);
        } catch (const std::runtime_error&) {
            othersKeptOut = true;
        }
        const std::string letter = dir_.File("letter.txt");
        test::WriteAll(letter, test::Pattern(300));
        nameKept = !MoveFileExW(test::PathOf(letter).c_str(), test::PathOf(Table()).c_str(), MOVEFILE_REPLACE_EXISTING);
        std::filesystem::remove(test::PathOf(letter));
    });

    const test::ScanOutcome outcome = ScanFolder();

    EXPECT_TRUE(othersKeptOut);
    EXPECT_TRUE(nameKept);
    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(outcome.rows.Results(), (test::RowResults {{kTable, ScanResult::Fixed}}));
    EXPECT_EQ(test::TakeSnapshot(dir_.Path()), test::WithCounters(before_, {{kTable, kLastValue}}));
}

// A network share that reports at the close that it could not store the
// data: not FIXED, although the bytes went out.
TEST_F(Sharing, AFailedCloseIsNoRepair)
{
    os::faults::FailNextClose(ERROR_UNEXP_NET_ERR);

    const test::ScanOutcome outcome = ScanFolder();

    os::faults::FailNextClose(std::nullopt);
    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(outcome.rows.Results(), (test::RowResults {{kTable, ScanResult::Error}}));
    EXPECT_EQ(test::TakeSnapshot(dir_.Path()), test::WithCounters(before_, {{kTable, kLastValue}}));
}

}  // namespace
}  // namespace ordwell
