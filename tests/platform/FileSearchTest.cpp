#include "platform/FileSearch.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace ordwell {
namespace {

std::set<std::string> ListTables(const std::string& folder)
{
    std::set<std::string> names;
    TSearchRec search;
    for (int found = FindFirst(folder + "/*.db", faArchive, search); found == 0; found = FindNext(search))
        names.insert(search.Name);
    FindClose(search);
    return names;
}

TEST(FileSearch, DeliversRegularTablesOfAnyCaseAndSkipsEverythingElse)
{
    test::ScratchDir dir;
    const std::string latin1Name = "Pre\xE7os.db";  // a name copied from Windows, not UTF-8
    for (const std::string name : {"a.db", "B.DB", "c.Db", "readonly.db", ".hidden.db", "x.dbf",
                                   "y.db.bak", "db", latin1Name.c_str()})
        test::WriteAll(dir.File(name), test::Pattern(10));
    ASSERT_EQ(chmod(dir.File("readonly.db").c_str(), 0444), 0);
    std::filesystem::create_directory(dir.File("folder.db"));
    ASSERT_EQ(mkfifo(dir.File("fifo.db").c_str(), 0644), 0);
    std::filesystem::create_symlink(dir.File("a.db"), dir.File("link.db"));
    std::filesystem::create_symlink(dir.File("gone"), dir.File("dangling.db"));

    EXPECT_EQ(ListTables(dir.Path().native()),
              (std::set<std::string> {"a.db", "B.DB", "c.Db", "readonly.db", "link.db", latin1Name}));
}

TEST(FileSearch, ADoubledSeparatorInThePatternIsHarmless)
{
    test::ScratchDir dir;
    test::WriteAll(dir.File("t.db"), test::Pattern(10));
    EXPECT_EQ(ListTables(dir.Path().native() + "/"), (std::set<std::string> {"t.db"}));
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
    test::WriteAll(dir.File("notes.txt"), test::Pattern(10));
    const std::string folder = GetParam().folderExists ? dir.Path().native() : dir.File("missing");
    TSearchRec search;
    EXPECT_NE(FindFirst(folder + "/*.db", faArchive, search), 0);
    EXPECT_EQ(search.handle, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, NothingToDeliver,
                         testing::Values(EmptyCase {"NoMatch", true}, EmptyCase {"NoFolder", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
