#include "cli/Passwords.h"
#include "tests/cli/CliTesting.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <deque>
#include <fcntl.h>
#include <stdexcept>
#include <vector>

// Password files as editors write them: bytes without a mark, text with one
// (UTF-8, or UTF-16 in either byte order, as Notepad saves them).
namespace ordwell {
namespace {

using test::Bytes;

struct FileCase {
    const char* name;
    Bytes bytes;
    std::deque<std::string> passwords;  // as typing them at a UTF-8 terminal gives them
    std::vector<std::size_t> tooLong = {};  // the lines left out
};

// Bytes of the line, then a line end.
Bytes Line(Bytes line)
{
    line.push_back('\n');
    return line;
}

Bytes operator+(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class PasswordFile : public testing::TestWithParam<FileCase> {};

TEST_P(PasswordFile, IsReadAsItsMarkSays)
{
    const FileCase& c = GetParam();
    test::ScratchDir folder;
    test::WriteAll(folder.File("pw"), c.bytes);

    const cli::PasswordFile read = cli::ReadPasswordFile(folder.File("pw"));

    EXPECT_EQ(read.passwords, c.passwords);
    EXPECT_EQ(read.tooLong, c.tooLong);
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
        FileCase {"MarkAlone", {0xFF, 0xFE}, {}},
        // No table has a password of more than 255 bytes: such a line is left
        // out, and the one after it is still tried.
        FileCase {"LongestAndTooLong",
                  Line(Bytes(256, 'x')) + Line(Bytes(255, 'y')) + Line({'1', '2', '3'}),
                  {std::string(255, 'y'), "123"},
                  {1}},
        FileCase {"TooLongOnceTyped",  // 128 characters, 256 bytes in UTF-8
                  Bytes {0xEF, 0xBB, 0xBF} + Line({'a'}) + Line([] {
                      Bytes accents;
                      for (int i = 0; i < 128; ++i)
                          accents.insert(accents.end(), {0xC3, 0xA9});
                      return accents;
                  }()) + Line({'b'}),
                  {"a", "b"},
                  {2}}),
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

// A line too long to be any table's password is left out with a warning, and
// the right password after it opens the table.
TEST(PasswordFileRun, GoesPastALineTooLongToBeAPassword)
{
    test::ScratchDir folder;
    test::ScratchDir elsewhere;
    test::CopyFile(test::CorpusDir() / "paradoxdriver" / "encrypt" / "encrypted.db", folder.File("encrypted.db"));
    test::WriteAll(elsewhere.File("pw"), Line(Bytes(300, 'x')) + Line({'1', '2', '3'}));

    const test::CliRun run =
        test::RunCli({"check", "--format", "json", "--password-file", elsewhere.File("pw"), folder.Path().native()});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(test::LineOf(test::JsonLines(run.out), folder.File("encrypted.db"))["result"], "ok");
    EXPECT_EQ(run.err, "ordwell-cli: line 1 of the password file " + elsewhere.File("pw")
                           + " is left out: it is longer than 255 bytes, which no Paradox password is\n");
}

// Passwords and paths cannot both be read from standard input, whatever name
// it is given: nothing is read, nothing examined.
TEST(PasswordFileRun, AndPathsFromStandardInputAreAUsageError)
{
    test::ScratchDir folder;
    test::CopyFile(test::CorpusDir() / "paradoxdriver" / "encrypt" / "encrypted.db", folder.File("encrypted.db"));
    test::WriteAll(folder.File("input"), Line({'1', '2', '3'}));
    const std::string input = folder.File("input");

    for (const std::string& name : {std::string("/dev/stdin"), std::string("/proc/self/fd/0"), input}) {
        const test::CliRun run = test::RunCli({"check", "--password-file", name, "-"}, test::BuiltCli(), [&] {
            const int fd = open(input.c_str(), O_RDONLY);
            dup2(fd, 0);
        });

        EXPECT_EQ(run.exitCode, 16) << name;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_EQ(run.err, "ordwell-cli: the passwords and the paths cannot both come from standard input: give the "
                           "passwords in a file of their own\nTry 'ordwell-cli --help' for more.\n")
            << name;
    }
}

}  // namespace
}  // namespace ordwell
