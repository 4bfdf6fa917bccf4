#include "tests/cli/CliTesting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

// Files of other kinds that are often found under a *.db name are reported as
// such, counted as no problem and left alone; a file that looks like a table
// but is not a valid one stays an error.
namespace ordwell {
namespace {

using test::Bytes;

struct FileCase {
    const char* name;
    Bytes bytes;  // empty with a corpus file
    const char* corpusFile;
    const char* result;
    int exitCode;
    std::string detail;  // the message's last line
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

Bytes Padded(Bytes start, std::size_t length = 512)
{
    start.resize(length, 0);
    return start;
}

Bytes WithBytesAt(const std::filesystem::path& table, std::size_t at, const Bytes& bytes)
{
    Bytes all = test::ReadAll(table.native());
    std::copy(bytes.begin(), bytes.end(), all.begin() + static_cast<std::ptrdiff_t>(at));
    return all;
}

class OtherFile : public testing::TestWithParam<FileCase> {};

TEST_P(OtherFile, IsToldApartAndLeftAlone)
{
    const FileCase& c = GetParam();
    test::ScratchDir folder;
    const std::string path = folder.File("x.db");
    if (c.corpusFile)
        test::CopyFile(test::CorpusDir() / c.corpusFile, path);
    else
        test::WriteAll(path, c.bytes);
    const auto before = test::TakeSnapshot(folder.Path());

    for (const char* command : {"check", "repair"}) {
        const test::CliRun run = test::RunCli({command, "--format", "json", folder.Path().native()});

        EXPECT_EQ(run.exitCode, c.exitCode) << command << run.err;
        const nlohmann::json line = test::LineOf(test::JsonLines(run.out), path);
        EXPECT_EQ(line["result"], c.result) << command;
        const std::string message = line["message"];
        EXPECT_TRUE(message.ends_with(c.detail)) << message;
        EXPECT_EQ(test::TakeSnapshot(folder.Path()), before) << command;
    }
}

const Bytes kOleMagic {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

INSTANTIATE_TEST_SUITE_P(
    Kinds, OtherFile,
    testing::Values(
        FileCase {"Sqlite", {}, "sqlite-named-db/country.db", "not-paradox", 0,
                  "The file is an SQLite database, not a Paradox table."},
        FileCase {"ThumbsDb", Padded(kOleMagic), nullptr, "not-paradox", 0,
                  "The file is an OLE compound file (such as Windows' Thumbs.db), not a Paradox table."},
        // The magic number at byte 12 of the metadata page, in either order.
        FileCase {"BerkeleyBtreeLittleEndian", Padded({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x62, 0x31, 0x05, 0x00}),
                  nullptr, "not-paradox", 0, "The file is a Berkeley DB database, not a Paradox table."},
        FileCase {"BerkeleyHashBigEndian", Padded({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x06, 0x15, 0x61}),
                  nullptr, "not-paradox", 0, "The file is a Berkeley DB database, not a Paradox table."},
        // Version 1 keeps it at byte 0.
        FileCase {"BerkeleyVersion1Hash", Padded({0x61, 0x15, 0x06, 0x00}), nullptr, "not-paradox", 0,
                  "The file is a Berkeley DB database, not a Paradox table."},
        FileCase {"Empty", {}, nullptr, "not-paradox", 0, "The file is empty."},
        FileCase {"ShortParadoxLooking", test::Pattern(40), nullptr, "error", 4,
                  "restore it from a backup, or rebuild it with your Paradox application"},
        FileCase {"UnknownMagic", Padded({'G', 'D', 'B', 'M'}), nullptr, "error", 4,
                  "restore it from a backup, or rebuild it with your Paradox application"}),
    [](const auto& info) { return std::string(info.param.name); });

// A valid table header whose bytes 12 to 15 (its block count and first block)
// happen to read as Berkeley DB's magic number is a table: its first block now
// lies past its end, which makes it a damaged one.
TEST(OtherFileMagic, InsideAValidTableHeaderLeavesItATable)
{
    test::ScratchDir folder;
    const std::string path = folder.File("x.db");
    test::WriteAll(path, WithBytesAt(test::CorpusDir() / "pyparadox" / "test.db", 12, {0x62, 0x31, 0x05, 0x00}));

    const test::CliRun run = test::RunCli({"check", "--format", "json", folder.Path().native()});

    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_EQ(test::LineOf(test::JsonLines(run.out), path)["result"], "error");
}

TEST(OtherFileSummary, CountsThemApart)
{
    test::ScratchDir folder;
    test::WriteAll(folder.File("empty.db"), {});
    test::CopyFile(test::CorpusDir() / "pyparadox" / "test.db", folder.File("t.db"));

    // The table came without its index, which is not what this is about.
    const test::CliRun run = test::RunCli({"check", "--no-index", folder.Path().native()});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, folder.File("empty.db") + ": not a Paradox table: Unknown table type.; File: "
                           + folder.File("empty.db") + "; The file is empty.\n" + folder.File("t.db")
                           + ": ok (counter 2, last 2, highest 2)\n2 tables: 1 ok, 1 not Paradox.\n");
}

}  // namespace
}  // namespace ordwell
