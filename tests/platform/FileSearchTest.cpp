/*
 * Runs the file search over scratch folders through its whole cycle of FindFirst, FindNext and
 * FindClose. One helper gathers the names found, and the tests compare them with what was put in
 * the folder; the last suite covers searches that find nothing.
 */
#include "platform/FileSearch.h"
#include "tests/platform/EntriesOfEveryKind.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <set>

namespace ordwell {
namespace {

// Returns a set because the order of delivery is not part of what is tested.
std::set<std::string> ListTables(const std::string& folder)
{
    std::set<std::string> names;
    TSearchRec search;
    // Both calls return 0 as long as search holds an entry; any other result ends the loop.
    for (int found = FindFirst(folder + test::kSeparator + "*.db", faArchive, search); found == 0;
         found = FindNext(search))
        names.insert(search.Name);
    FindClose(search);
    return names;
}

TEST(FileSearch, DeliversRegularTablesOfAnyCaseAndSkipsEverythingElse)
{
    test::ScratchDir dir;
    const std::set<std::string> tables = test::MakeEntriesOfEveryKind(dir);
    EXPECT_EQ(ListTables(test::PathText(dir.Path())), tables);
}

TEST(FileSearch, ADoubledSeparatorInThePatternIsHarmless)
{
    test::ScratchDir dir;
    test::WriteAll(dir.File("t.db"), test::Pattern(10));
    // The folder already ends in a separator and ListTables adds a second one before "*.db".
    EXPECT_EQ(ListTables(test::PathText(dir.Path()) + test::kSeparator), (std::set<std::string> {"t.db"}));
}

struct EmptyCase {
    const char* name;
    bool folderExists;
};

void PrintTo(const EmptyCase& c, std::ostream* out) { *out << c.name; }

class NothingToDeliver : public testing::TestWithParam<EmptyCase> {};

TEST_P(NothingToDeliver, FindFirstFailsAndLeavesNoSearchOpen)
{
    test::ScratchDir dir;
    // Keeps the folder from being empty, so NoMatch fails because of the pattern.
    test::WriteAll(dir.File("notes.txt"), test::Pattern(10));
    const std::string folder = GetParam().folderExists ? test::PathText(dir.Path()) : dir.File("missing");
    TSearchRec search;
    EXPECT_NE(FindFirst(folder + test::kSeparator + "*.db", faArchive, search), 0);
    // A null handle shows that a failed FindFirst leaves the caller nothing to close.
    EXPECT_EQ(search.handle, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, NothingToDeliver,
                         testing::Values(EmptyCase {"NoMatch", true}, EmptyCase {"NoFolder", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
