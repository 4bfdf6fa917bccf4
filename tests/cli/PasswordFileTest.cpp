#include "cli/Passwords.h"
#include "tests/cli/CliTesting.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

// Password files as editors write them: bytes without a mark, text with one
// (UTF-8, or UTF-16 in either byte order, as Notepad saves them).
namespace ordwell {
namespace {

using test::Bytes;

struct FileCase {
    const char* name;
    Bytes bytes;
    std::deque<std::string> passwords;  // as typing them at a UTF-8 terminal gives them
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class PasswordFile : public testing::TestWithParam<FileCase> {};

TEST_P(PasswordFile, IsReadAsItsMarkSays)
{
    const FileCase& c = GetParam();
    test::ScratchDir folder;
    test::WriteAll(folder.File("pw"), c.bytes);

    EXPECT_EQ(cli::ReadPasswordFile(folder.File("pw")), c.passwords);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, PasswordFile,
    testing::Values(
        FileCase {"BytesAsTheyAre", {'1', '2', '3', '\r', '\n', 0xE9, '\n'}, {"123", "\xE9"}},
        FileCase {"Utf8WithMark", {0xEF, 0xBB, 0xBF, '1', '2', '3', '\r', '\n', 0xC3, 0xA9}, {"123", "\xC3\xA9"}},
        FileCase {"Utf16LittleEndian",
                  {0xFF, 0xFE, '1', 0, '2', 0, '3', 0, '\r', 0, '\n', 0, 0xE9, 0, 0x3D, 0xD8, 0x11, 0xDE},
                  {"123", "\xC3\xA9\xF0\x9F\x98\x91"}},
        FileCase {"Utf16BigEndian", {0xFE, 0xFF, 0, '1', 0, '2', 0, '3', 0, '\n', 0, 0xE9}, {"123", "\xC3\xA9"}},
        FileCase {"MarkAlone", {0xFF, 0xFE}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadFileCase {
    const char* name;
    Bytes bytes;
    const char* why;
};

void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

class BadPasswordFile : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadPasswordFile, IsRefusedWithItsReason)
{
    const BadFileCase& c = GetParam();
    test::ScratchDir folder;
    test::WriteAll(folder.File("pw"), c.bytes);

    try {
        cli::ReadPasswordFile(folder.File("pw"));
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), "cannot read the password file " + folder.File("pw") + ": " + c.why);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, BadPasswordFile,
    testing::Values(BadFileCase {"Utf8MarkThenLatin1", {0xEF, 0xBB, 0xBF, 'a', 0xE9, '\n'}, "it is not valid UTF-8"},
                    BadFileCase {"Utf16OddLength", {0xFF, 0xFE, 'a', 0, 'b'}, "it is not valid UTF-16"},
                    // A high surrogate must come before a low one, and only so.
                    BadFileCase {"Utf16HighSurrogateAlone", {0xFF, 0xFE, 0x3D, 0xD8, 'a', 0}, "it is not valid UTF-16"},
                    BadFileCase {"Utf16HighSurrogateAtTheEnd", {0xFE, 0xFF, 0, 'a', 0xD8, 0x3D},
                                 "it is not valid UTF-16"},
                    BadFileCase {"Utf16LowSurrogateAlone", {0xFF, 0xFE, 'a', 0, 0x11, 0xDE, '\n', 0},
                                 "it is not valid UTF-16"}),
    [](const auto& info) { return std::string(info.param.name); });

// What Notepad saves opens an encrypted table.
TEST(PasswordFileRun, InUtf16OpensTheTable)
{
    test::ScratchDir folder;
    test::ScratchDir elsewhere;
    test::CopyFile(test::CorpusDir() / "paradoxdriver" / "encrypt" / "encrypted.db", folder.File("encrypted.db"));
    test::WriteAll(elsewhere.File("pw"), {0xFF, 0xFE, '1', 0, '2', 0, '3', 0, '\r', 0, '\n', 0});

    const test::CliRun run =
        test::RunCli({"check", "--format", "json", "--password-file", elsewhere.File("pw"), folder.Path().native()});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(test::LineOf(test::JsonLines(run.out), folder.File("encrypted.db"))["result"], "ok");
}

}  // namespace
}  // namespace ordwell
