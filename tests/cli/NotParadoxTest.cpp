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

// Fields written into a file at their offsets.
struct Field {
    std::size_t at;
    Bytes bytes;
};

struct FileCase {
    const char* name;
    Bytes bytes;  // empty with a corpus file
    const char* corpusFile;
    std::vector<Field> changed;  // in the corpus file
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

Bytes WithBytesAt(Bytes all, std::size_t at, const Bytes& bytes)
{
    std::copy(bytes.begin(), bytes.end(), all.begin() + static_cast<std::ptrdiff_t>(at));
    return all;
}

Bytes WithFields(Bytes all, const std::vector<Field>& fields)
{
    for (const Field& field : fields)
        all = WithBytesAt(std::move(all), field.at, field.bytes);
    return all;
}

Bytes Little(std::uint32_t value, std::size_t size = 4)
{
    Bytes bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return bytes;
}

Bytes Big(std::uint32_t value, std::size_t size = 4)
{
    Bytes bytes = Little(value, size);
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

Bytes FileOf(std::size_t length, const std::vector<Field>& fields)
{
    return WithFields(Bytes(length, 0), fields);
}

const Bytes kSqliteMagic {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', 0};
const Bytes kCompoundFileMagic {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Bytes 4 and 5 of a table, a keyed one with a block size code out of range.
const Bytes kDamagedKind {0x00, 0x7F};

// A Windows Thumbs.db as the compound file layout has it: a header of 512
// bytes, then one sector of its allocation table and one of its directory.
Bytes CompoundFile(std::size_t length = 1536)
{
    Bytes file = FileOf(length, {{0, kCompoundFileMagic},
                                 {0x18, Little(0x3E, 2)},          // minor version
                                 {0x1A, Little(3, 2)},             // major version
                                 {0x1C, {0xFE, 0xFF}},             // byte order
                                 {0x1E, Little(9, 2)},             // sectors of 512 bytes
                                 {0x20, Little(6, 2)},             // mini sectors of 64 bytes
                                 {0x2C, Little(1)},                // one sector of the allocation table
                                 {0x30, Little(1)},                // the directory in sector 1
                                 {0x38, Little(4096)},             // the mini stream cutoff
                                 {0x3C, Little(0xFFFFFFFE)},       // no mini allocation table
                                 {0x44, Little(0xFFFFFFFE)},       // no more of the table's sectors
                                 {0x4C, Little(0)}});              // the table in sector 0
    std::fill(file.begin() + 0x50, file.begin() + 512, 0xFF);
    return WithBytesAt(std::move(file), 512, {0xFD, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF});
}

// Page 0 of a Berkeley DB database of version 3 or later, its metadata page,
// in the writer's byte order; the file is `pages` pages long.
template <Bytes (*Order)(std::uint32_t, std::size_t)>
Bytes BerkeleyFile(std::uint32_t magic, std::uint32_t version, std::uint32_t pageSize, unsigned char type,
                   std::size_t pages)
{
    return FileOf(pageSize * pages, {{8, Order(0, 4)},  // its page number
                                     {12, Order(magic, 4)},
                                     {16, Order(version, 4)},
                                     {20, Order(pageSize, 4)},
                                     {25, {type}},
                                     {32, Order(static_cast<std::uint32_t>(pages - 1), 4)}});  // its last page
}

class OtherFile : public testing::TestWithParam<FileCase> {};

TEST_P(OtherFile, IsToldApartAndLeftAlone)
{
    const FileCase& c = GetParam();
    test::ScratchDir folder;
    const std::string path = folder.File("x.db");
    if (c.corpusFile)
        test::WriteAll(path, WithFields(test::ReadAll((test::CorpusDir() / c.corpusFile).native()), c.changed));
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

#define DAMAGED "restore it from a backup, or rebuild it with your Paradox application"
#define BERKELEY "The file is a Berkeley DB database, not a Paradox table."

INSTANTIATE_TEST_SUITE_P(
    Kinds, OtherFile,
    testing::Values(
        FileCase {"Sqlite", {}, "sqlite-named-db/country.db", {}, "not-paradox", 0,
                  "The file is an SQLite database, not a Paradox table."},
        FileCase {"ThumbsDb", CompoundFile(), nullptr, {}, "not-paradox", 0,
                  "The file is an OLE compound file (such as Windows' Thumbs.db), not a Paradox table."},
        FileCase {"BerkeleyBtreeLittleEndian", BerkeleyFile<Little>(0x053162, 9, 4096, 9, 2), nullptr, {},
                  "not-paradox", 0, BERKELEY},
        FileCase {"BerkeleyHashBigEndian", BerkeleyFile<Big>(0x061561, 9, 512, 8, 3), nullptr, {}, "not-paradox", 0,
                  BERKELEY},
        // Version 1 keeps the magic number at byte 0, then the version and
        // the page size; a hash table has its byte order before the page
        // size, and the page size's logarithm after it.
        FileCase {"BerkeleyVersion1Hash",
                  FileOf(8192, {{0, Little(0x061561)}, {4, Little(2)}, {8, Little(1234)}, {12, Little(4096)},
                                {16, Little(12)}}),
                  nullptr, {}, "not-paradox", 0, BERKELEY},
        FileCase {"BerkeleyVersion1Btree", FileOf(2048, {{0, Big(0x053162)}, {4, Big(3)}, {8, Big(1024)}}), nullptr,
                  {}, "not-paradox", 0, BERKELEY},
        FileCase {"Empty", {}, nullptr, {}, "not-paradox", 0, "The file is empty."},
        FileCase {"ShortParadoxLooking", test::Pattern(40), nullptr, {}, "error", 4, DAMAGED},
        FileCase {"UnknownMagic", Padded({'G', 'D', 'B', 'M'}), nullptr, {}, "error", 4, DAMAGED},
        // A damaged table whose bytes 12 to 15 happen to hold Berkeley DB's
        // magic number, or whose start holds another format's magic, is no
        // file of that format: the rest of its header does not make one.
        FileCase {"DamagedTableWithBerkeleyMagic", {}, "pyparadox/test.db",
                  {{4, kDamagedKind}, {8, Little(0)}, {12, Little(0x053162)}}, "error", 4, DAMAGED},
        FileCase {"DamagedTableWithBerkeleyMagicInTheOtherOrder", {}, "pyparadox/test.db",
                  {{4, kDamagedKind}, {8, Big(0)}, {12, Big(0x061561)}, {20, Big(512)}}, "error", 4, DAMAGED},
        FileCase {"DamagedTableWithVersion1Magic", {}, "pyparadox/test.db", {{0, Little(0x061561)}}, "error", 4,
                  DAMAGED},
        FileCase {"DamagedTableWithSqliteMagic", {}, "pyparadox/test.db", {{0, kSqliteMagic}}, "error", 4, DAMAGED},
        FileCase {"DamagedTableWithCompoundFileMagic", {}, "pyparadox/test.db", {{0, kCompoundFileMagic}}, "error",
                  4, DAMAGED},
        // Another format's header that the file's length or its own fields
        // belie.
        FileCase {"BerkeleyPagesNotTheFilesLength", Padded(BerkeleyFile<Little>(0x053162, 9, 4096, 9, 2), 8200),
                  nullptr, {}, "error", 4, DAMAGED},
        FileCase {"BerkeleyPageOfAnotherKind", BerkeleyFile<Little>(0x053162, 9, 4096, 8, 2), nullptr, {}, "error", 4,
                  DAMAGED},
        FileCase {"CompoundFileLongerThanItsTableMaps", CompoundFile(512 + 512 * 129), nullptr, {}, "error", 4,
                  DAMAGED},
        FileCase {"SqliteCountingMorePages", {}, "sqlite-named-db/country.db", {{28, Big(3)}}, "error", 4, DAMAGED}),
    [](const auto& info) { return std::string(info.param.name); });

// A valid table header whose bytes 12 to 15 (its block count and first block)
// happen to read as Berkeley DB's magic number is a table: its first block now
// lies past its end, which makes it a damaged one.
TEST(OtherFileMagic, InsideAValidTableHeaderLeavesItATable)
{
    test::ScratchDir folder;
    const std::string path = folder.File("x.db");
    const Bytes table = test::ReadAll((test::CorpusDir() / "pyparadox" / "test.db").native());
    test::WriteAll(path, WithBytesAt(table, 12, Little(0x053162)));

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
