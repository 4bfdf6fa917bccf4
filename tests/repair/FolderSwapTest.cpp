#include "repair/HeaderAutoInc.h"
#include "repair/ScanRepair.h"
#include "tests/repair/ScanTesting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The folder chosen in the window, moved away and replaced while its tables
// are repaired: the scan goes on in the folder that was chosen, held open
// since it was listed, wherever it is now, and writes nothing else.
namespace ordwell {
namespace {

namespace fs = std::filesystem;

// What takes the chosen folder's place, from a folder "outside" beside it.
enum class Replacement { AnotherFolder, ALink };

struct SwapCase {
    const char* name;
    Replacement replacement;
    const char* outsideNowAt;  // where the other folder's tables then lie
};

void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.name; }

class ChosenFolderReplaced : public testing::TestWithParam<SwapCase> {};

// Its tables' counters say 0 and their values 3988.
TEST_P(ChosenFolderReplaced, MidScanIsStillTheOneWritten)
{
    const SwapCase& c = GetParam();
    test::ScratchDir scratch;
    const fs::path table = test::CorpusDir() / "broken" / "zakazky_counter-0" / "zakazky.db";
    for (const char* folder : {"chosen", "outside"}) {
        fs::create_directory(scratch.Path() / folder);
        for (const char* name : {"a.db", "b.db"})
            test::CopyFile(table, scratch.Path() / folder / name);
    }
    const auto chosenBefore = test::TakeSnapshot(scratch.Path() / "chosen");
    const auto outsideBefore = test::TakeSnapshot(scratch.Path() / "outside");
    bool replaced = false;
    SetWriteStepHook([&](WriteStep step, const std::string&) {
        if (step != WriteStep::BeforeOpen || std::exchange(replaced, true))
            return;
        fs::rename(scratch.Path() / "chosen", scratch.Path() / "moved");
        if (c.replacement == Replacement::AnotherFolder)
            fs::rename(scratch.Path() / "outside", scratch.Path() / "chosen");
        else
            fs::create_directory_symlink(scratch.Path() / "outside", scratch.Path() / "chosen");
    });

    const test::ScanOutcome outcome = test::ScanToTheEnd(scratch.File("chosen"));

    SetWriteStepHook(nullptr);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(outcome.rows.Results(),
              (test::RowResults {{"a.db", ScanResult::Fixed}, {"b.db", ScanResult::Fixed}}));
    EXPECT_EQ(test::TakeSnapshot(scratch.Path() / "moved"),
              test::WithCounters(chosenBefore, {{"a.db", 3988}, {"b.db", 3988}}));
    EXPECT_EQ(test::TakeSnapshot(scratch.Path() / c.outsideNowAt), outsideBefore);
}

std::vector<SwapCase> SwapCases()
{
    std::vector<SwapCase> cases {{"ByAnotherFolder", Replacement::AnotherFolder, "chosen"}};
#ifndef _WIN32
    // Windows makes links only with a privilege, and Wine none at all.
    cases.push_back({"ByALink", Replacement::ALink, "outside"});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Swap, ChosenFolderReplaced, testing::ValuesIn(SwapCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
