#include "os/PathStatus.h"

#include "tests/support/HeldFile.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

// What a path leads to, as the command line asks before it lists or opens
// anything. Wine keeps no links of Windows' own (symbolic links, junctions),
// so those are left to a run on Windows.
namespace ordwell::os {
namespace {

struct StatusCase {
    const char* name;
    const char* path;  // inside a folder holding file.db and folder\inner.db; "\\.\" paths as they are
    PathKind kind;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

class Status : public testing::TestWithParam<StatusCase> {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(scratch_.Path() / "folder");
        test::WriteAll(scratch_.File("file.db"), test::Pattern(10));
        test::WriteAll(scratch_.File("folder\\inner.db"), test::Pattern(10));
    }

    std::string Inside(const std::string& path) const
    {
        // Joined as text: some of the names are no UTF-8, which a path object would refuse.
        return path.starts_with("\\\\.\\") ? path : test::PathText(scratch_.Path()) + "\\" + path;
    }

    test::ScratchDir scratch_;
};

TEST_P(Status, SaysWhatThePathLeadsTo)
{
    const PathStatus status = StatusOf(Inside(GetParam().path));

    EXPECT_EQ(status.kind, GetParam().kind);
    EXPECT_FALSE(status.link);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Status,
    testing::Values(StatusCase {"AFile", "file.db", PathKind::File},
                    StatusCase {"AFolder", "folder", PathKind::Folder},
                    StatusCase {"AFolderWithItsSeparator", "folder\\", PathKind::Folder},
                    StatusCase {"ForwardSlashes", "folder/inner.db", PathKind::File},
                    StatusCase {"NothingThere", "gone.db", PathKind::Missing},
                    StatusCase {"InAFolderThatIsNotThere", "gone\\file.db", PathKind::Missing},
                    StatusCase {"BytesThatNameNoWindowsFile", "caf\xE9.db", PathKind::Missing},
                    StatusCase {"TheNullDevice", "\\\\.\\NUL", PathKind::Other}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Status, AFolderIsKnownAsOneWhateverItsName)
{
    const FileIdentity folder = StatusOf(scratch_.File("folder")).identity;

    EXPECT_EQ(StatusOf(scratch_.File("folder\\..\\folder\\")).identity, folder);
    EXPECT_NE(StatusOf(test::PathText(scratch_.Path())).identity, folder);
}

// The question needs no access that another program's share mode could
// refuse, so a table in use is still a table.
TEST_F(Status, AFileThatAnotherProgramHoldsExclusivelyIsStillAFile)
{
    const test::HeldFile held(scratch_.File("file.db"), test::HeldFile::Hold::WriteLock);

    EXPECT_EQ(StatusOf(scratch_.File("file.db")).kind, PathKind::File);
}

}  // namespace
}  // namespace ordwell::os
