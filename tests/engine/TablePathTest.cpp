#include "engine/EngineApi.h"
#include "platform/Session.h"
#include "platform/Table.h"
#include "tests/engine/EngineTesting.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace ordwell {
namespace {

// Paths that name no table file at all.
struct PathCase {
    const char* name;
    std::function<void(const std::string&)> make;
    OwResult code;
    std::string detail;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class TablePath : public testing::TestWithParam<PathCase> {};

TEST_P(TablePath, IsRefusedWithoutWaiting)
{
    const PathCase& c = GetParam();
    test::ScratchDir dir;
    const std::string path = dir.File("table.db");
    c.make(path);
    Session session({test::BuiltEngineFolder()});
    TTable table(session);
    table.SetTableName(path);
    EXPECT_EQ(test::RefusalOf([&] { table.SetActive(true); }), test::TableRefusal(c.code, path, c.detail));
}

// A folder on every system; a FIFO where there are FIFOs.
std::vector<PathCase> PathCases()
{
    std::vector<PathCase> cases = {
        {"Missing", [](const std::string&) {}, OW_ERR_NO_SUCH_TABLE, ""},
        {"Folder", [](const std::string& p) { std::filesystem::create_directory(test::PathOf(p)); },
         OW_ERR_UNKNOWN_TABLE_TYPE, "The path names no regular file."}};
#ifndef _WIN32
    cases.push_back({"Fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
                     OW_ERR_UNKNOWN_TABLE_TYPE, "The path names no regular file."});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, TablePath, testing::ValuesIn(PathCases()),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// ".." after a symbolic link leads to the link's target's parent, not back to
// the folder that holds the link: the message names the path as given, which
// reaches the file that was read. (Windows takes ".." out of a path as text
// itself, so there the text's form is the file read.)
TEST(TablePathShown, IsTheFileReadThroughALink)
{
    test::ScratchDir dir;
    std::filesystem::create_directories(dir.Path() / "real" / "sub");
    std::filesystem::create_directory_symlink(dir.Path() / "real" / "sub", dir.Path() / "link");
    test::WriteAll(dir.File("real/x.db"), test::Pattern(40));
    const std::string path = dir.File("link/../x.db");
    Session session({test::BuiltEngineFolder()});
    TTable table(session);
    table.SetTableName(path);

    EXPECT_EQ(test::RefusalOf([&] { table.SetActive(true); }),
              test::TableRefusal(OW_ERR_CORRUPT_HEADER, path, "The file has 40 bytes; a table header has at least 88."));
}
#endif

}  // namespace
}  // namespace ordwell
