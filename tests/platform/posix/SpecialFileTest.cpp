#include "platform/Exceptions.h"
#include "platform/FileStream.h"
#include "tests/platform/StreamModes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ordwell
