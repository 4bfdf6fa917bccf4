#include "platform/Exceptions.h"
#include "os/Folder.h"
#include "platform/FileStream.h"
#include "tests/platform/StreamModes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace ordwell {
namespace {

using test::kReader;
using test::kWriter;

// Anything but a regular file under a table's name is refused at the open,
// before a read could block on it or have effects of its own.
enum class Special { Fifo, Folder, Device };

struct SpecialCase {
    const char* name;
    Special kind;
    std::uint16_t mode;
    std::string reason;
};

void PrintTo(const SpecialCase& c, std::ostream* out) { *out << c.name; }

class SpecialFile : public testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialFile, IsRefusedAtTheOpen)
{
    const SpecialCase& c = GetParam();
    test::ScratchDir dir;
    std::string path = dir.File("special.db");
    switch (c.kind) {
    case Special::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); break;
    case Special::Folder: std::filesystem::create_directory(path); break;
    case Special::Device: path = "/dev/zero"; break;
    }
    std::string message;
    try {
        TFileStream stream(path, c.mode);
    } catch (const EFOpenError& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, "Cannot open file \"" + path + "\". " + c.reason);
}

INSTANTIATE_TEST_SUITE_P(Table, SpecialFile,
                         testing::Values(SpecialCase {"FifoRead", Special::Fifo, kReader, "Not a regular file"},
                                         SpecialCase {"FifoWrite", Special::Fifo, kWriter, "Not a regular file"},
                                         SpecialCase {"FolderRead", Special::Folder, kReader, "Not a regular file"},
                                         SpecialCase {"FolderWrite", Special::Folder, kWriter, "Is a directory"},
                                         SpecialCase {"DeviceRead", Special::Device, kReader, "Not a regular file"},
                                         SpecialCase {"DeviceWrite", Special::Device, kWriter, "Not a regular file"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A link under a table's name may be read through, which harms nothing, but a
// writer never opens what it leads to, whether the name is looked up in a
// folder held open or by its path: whoever may plant a link in a shared folder
// would choose the file written.
struct LinkCase {
    const char* name;
    bool inHeldFolder;
    std::uint16_t mode;
    bool refused;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class LinkUnderATablesName : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkUnderATablesName, IsNeverOpenedForWriting)
{
    const LinkCase& c = GetParam();
    test::ScratchDir dir;
    test::ScratchDir outside;
    test::WriteAll(outside.File("secret.db"), test::Pattern(100));
    std::filesystem::create_symlink(outside.File("secret.db"), dir.File("planted.db"));
    const os::PathAt path = c.inHeldFolder ? os::PathAt(std::make_shared<const os::Folder>(dir.File("")),
                                                        "planted.db", dir.File("planted.db"))
                                           : os::PathAt(dir.File("planted.db"));
    std::string message;
    bool notRegular = false;
    try {
        TFileStream stream(path, c.mode);
    } catch (const ENotRegularFileError& e) {
        notRegular = true;
        message = e.Message();
    }

    EXPECT_EQ(notRegular, c.refused);
    EXPECT_EQ(message, c.refused ? "Cannot open file \"" + dir.File("planted.db")
                                       + "\". The name is a symbolic link, which is not written through"
                                 : "");
}

INSTANTIATE_TEST_SUITE_P(Table, LinkUnderATablesName,
                         testing::Values(LinkCase {"ReadByPath", false, kReader, false},
                                         LinkCase {"WrittenByPath", false, kWriter, true},
                                         LinkCase {"WrittenInAHeldFolder", true, kWriter, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
