#include "platform/Exceptions.h"
#include "platform/FileStream.h"
#include "tests/platform/StreamModes.h"
#include "tests/support/TestFiles.h"
#include "tests/support/win32/Win32Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <windows.h>

namespace ordwell {
namespace {

using test::kReader;
using test::kWriter;

// Anything but a file on a disk is refused at the open, before a read could
// block on it or have effects of its own; a folder refuses the open itself.
enum class Special { Folder, NulDevice, NamedPipe };

struct SpecialCase {
    const char* name;
    Special kind;
    std::uint16_t mode;
    unsigned long systemError;  // 0: refused by us as no regular file
};

void PrintTo(const SpecialCase& c, std::ostream* out) { *out << c.name; }

using OwnedHandle = std::unique_ptr<void, decltype(&CloseHandle)>;

// A pipe server that waits for a client under a name of its own.
OwnedHandle ServePipe(const std::string& name)
{
    return OwnedHandle(CreateNamedPipeW(test::PathOf(name).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 64, 64, 0,
                                        nullptr),
                       CloseHandle);
}

class SpecialFile : public testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialFile, IsRefusedAtTheOpen)
{
    const SpecialCase& c = GetParam();
    test::ScratchDir dir;
    std::string path;
    OwnedHandle pipe(nullptr, CloseHandle);
    switch (c.kind) {
    case Special::Folder:
        path = dir.File("special.db");
        std::filesystem::create_directory(test::PathOf(path));
        break;
    case Special::NulDevice: path = "\\\\.\\NUL"; break;
    case Special::NamedPipe:
        path = "\\\\.\\pipe\\ordwell-test-" + std::to_string(std::random_device()());
        pipe = ServePipe(path);
        ASSERT_NE(pipe.get(), INVALID_HANDLE_VALUE);
        break;
    }
    std::string message;
    try {
        TFileStream stream(path, c.mode);
    } catch (const ENotRegularFileError& e) {
        message = e.Message();
    }
    const std::string reason = c.systemError != 0 ? test::SystemText(c.systemError) : "Not a regular file";
    EXPECT_EQ(message, "Cannot open file \"" + path + "\". " + reason);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpecialFile,
    testing::Values(SpecialCase {"FolderRead", Special::Folder, kReader, ERROR_ACCESS_DENIED},
                    SpecialCase {"FolderWrite", Special::Folder, kWriter, ERROR_ACCESS_DENIED},
                    SpecialCase {"NulDeviceRead", Special::NulDevice, kReader, 0},
                    SpecialCase {"NulDeviceWrite", Special::NulDevice, kWriter, 0},
                    SpecialCase {"NamedPipeRead", Special::NamedPipe, kReader, 0},
                    SpecialCase {"NamedPipeWrite", Special::NamedPipe, kWriter, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
