#include "os/Paths.h"

#include <gtest/gtest.h>

// A table found in a folder is named the way the folder was given: with the
// separator its path already uses, else Windows' own.
namespace ordwell::os {
namespace {

struct JoinCase {
    const char* name;
    const char* folder;
    const char* joined;  // with the name t.db
};

void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }

class Joined : public testing::TestWithParam<JoinCase> {};

TEST_P(Joined, FollowsTheFoldersOwnSeparator)
{
    EXPECT_EQ(JoinPath(GetParam().folder, "t.db"), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Joined,
    testing::Values(JoinCase {"NoSeparatorYet", "data", "data\\t.db"},
                    JoinCase {"Backslashes", "C:\\data\\sub", "C:\\data\\sub\\t.db"},
                    JoinCase {"Slashes", "./data/sub", "./data/sub/t.db"},
                    JoinCase {"MixedTheLastCounts", "C:\\data/sub", "C:\\data/sub/t.db"},
                    JoinCase {"EndsInASeparator", "C:\\", "C:\\t.db"},
                    JoinCase {"DriveRelative", "D:", "D:t.db"},
                    JoinCase {"Share", "\\\\server\\share", "\\\\server\\share\\t.db"},
                    JoinCase {"CurrentFolder", "", "t.db"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell::os
