#include "cli/CommandLine.h"
#include "os/AppendFile.h"
#include "repair/HeaderAutoInc.h"
#include "tests/support/Snapshot.h"
#include "tests/support/SystemText.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

// The change log is a file of its own: never a table, another file or
// something that is no file, and a change it cannot record is not made. Run
// in this process, on both systems, with the write's seams.
namespace ordwell {
namespace {

using test::Bytes;

// How a record of the log begins; a file that begins so is a log.
constexpr char kRecordStart[] = "{\"time\":\"";

// A table whose counter is 0 and whose last record holds 5.
Bytes StaleTable()
{
    test::TableBuilder table;
    table.AddBlock(0, 0, {{5}});
    return table.Build();
}

Bytes BytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::string TextOf(const Bytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// A path as the text the program writes shows it: a backslash doubled.
std::string Shown(const std::string& path)
{
    std::string shown;
    for (const char c : path)
        shown += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return shown;
}

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun RunCli(const std::vector<std::string>& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::RunCommandLine(arguments, out, err);
    return {status, out.str(), err.str()};
}

// What lies at the log's path before the run.
enum class Log { Missing, Empty, OrdwellLog, Letter, Folder, Fifo, LinkToNowhere };

struct RefusalCase {
    const char* name;
    std::string logName;  // in the tables' folder: "stale.db" is the table
    Log log;
    bool logGivenAsTable;  // the log's path is given as a table too
    std::string why;       // empty: the log is used
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class LogPath : public testing::TestWithParam<RefusalCase> {};

TEST_P(LogPath, IsRefusedBeforeAnythingIsTouchedUnlessItIsALog)
{
    const RefusalCase& c = GetParam();
    test::ScratchDir folder;
    const std::string table = folder.File("stale.db");
    test::WriteAll(table, StaleTable());
    const std::string log = folder.File(c.logName);
    const std::string earlier = std::string(kRecordStart) + "2026-01-02T03:04:05Z\"}\n";
    switch (c.log) {
    case Log::Missing:
    case Log::Empty: break;
    case Log::OrdwellLog: test::WriteAll(log, BytesOf(earlier)); break;
    case Log::Letter: test::WriteAll(log, BytesOf("Dear reader,\n")); break;
    case Log::Folder: std::filesystem::create_directory(test::PathOf(log)); break;
    case Log::Fifo:
#ifndef _WIN32
        ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
#endif
        break;
    case Log::LinkToNowhere: std::filesystem::create_symlink("elsewhere.log", test::PathOf(log)); break;
    }
    if (c.log == Log::Empty)
        test::WriteAll(log, {});
    const test::Snapshot before = test::TakeSnapshot(folder.Path());
    std::vector<std::string> arguments {"repair", "--quiet", "--no-index", "--log", log, table};
    if (c.logGivenAsTable)
        arguments.push_back(log);

    const CliRun run = RunCli(arguments);

    if (!c.why.empty()) {
        EXPECT_EQ(run.status, 16);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "ordwell-cli: the log " + Shown(log) + " cannot be used: " + c.why + "; give another --log\n");
        EXPECT_EQ(test::TakeSnapshot(folder.Path()), before);
        return;
    }
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string records = TextOf(test::ReadAll(log));
    const std::string kept = c.log == Log::OrdwellLog ? earlier : std::string();
    EXPECT_EQ(records.substr(0, kept.size()), kept);
    // Before the write and after it.
    std::size_t lines = 0;
    for (std::size_t at = kept.size(); at < records.size(); at = records.find('\n', at) + 1) {
        EXPECT_EQ(records.compare(at, std::size(kRecordStart) - 1, kRecordStart), 0) << records;
        ++lines;
    }
    EXPECT_EQ(lines, 2u) << records;
}

std::vector<RefusalCase> RefusalCases()
{
    std::vector<RefusalCase> cases {
        {"NewFile", "changes.log", Log::Missing, false, ""},
        {"EmptyFile", "changes.log", Log::Empty, false, ""},
        {"EarlierLog", "changes.log", Log::OrdwellLog, false, ""},
        {"TheTable", "stale.db", Log::Missing, false, "it is named as a Paradox table is"},
        {"ANewTableName", "NEW.DB", Log::Missing, false, "it is named as a Paradox table is"},
        {"ALetter", "letter.txt", Log::Letter, false, "the file holds something else than a change log of ordwell-cli"},
        {"AFileGivenAsATable", "changes.log", Log::Empty, true, "it is also given as a table to examine"},
        {"AFolder", "changes.log", Log::Folder, false, "it is not a regular file"},
    };
#ifndef _WIN32
    // Opened for writing, a FIFO would wait for a reader that never comes.
    cases.push_back({"AFifo", "changes.log", Log::Fifo, false, "it is not a regular file"});
    // Neither followed to make a file where it leads, nor tried forever.
    cases.push_back({"ALinkToNowhere", "changes.log", Log::LinkToNowhere, false, "it is not a regular file"});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Log, LogPath, testing::ValuesIn(RefusalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the disk fills up, in the record before the write or in the one after
// it, with part of the record or none of it stored.
struct FullCase {
    const char* name;
    bool afterTheWrite;
    std::size_t landed;  // bytes of the record stored before the failure
};

void PrintTo(const FullCase& c, std::ostream* out) { *out << c.name; }

class FullDisk : public testing::TestWithParam<FullCase> {
protected:
    void TearDown() override
    {
        os::faults::FailNextAppend(std::nullopt);
        SetWriteStepHook(nullptr);
    }
};

TEST_P(FullDisk, LeavesNoChangeUnrecordedAndNoTornRecord)
{
    const FullCase& c = GetParam();
    test::ScratchDir folder;
    test::ScratchDir logs;
    const std::string a = folder.File("a.db");
    const std::string b = folder.File("b.db");
    test::WriteAll(a, StaleTable());
    test::WriteAll(b, StaleTable());
    const std::string log = logs.File("changes.log");
    const std::string earlier = std::string(kRecordStart) + "2026-01-02T03:04:05Z\"}\n";
    test::WriteAll(log, BytesOf(earlier));
    const test::Snapshot tables = test::TakeSnapshot(folder.Path());
    const int diskFull = test::SystemCode(test::SystemRefusal::DiskFull);
    std::string logBeforeTheWrite;
    if (c.afterTheWrite) {
        SetWriteStepHook([&](WriteStep step, const std::string& path) {
            if (step == WriteStep::Written && path == a) {
                logBeforeTheWrite = TextOf(test::ReadAll(log));
                os::faults::FailNextAppend(diskFull, c.landed);
            }
        });
    } else {
        os::faults::FailNextAppend(diskFull, c.landed);
    }

    const CliRun run = RunCli({"repair", "--quiet", "--no-index", "--log", log, test::PathText(folder.Path())});

    const std::string full = test::SystemText(test::SystemRefusal::DiskFull);
    const std::string hint = "; make room for the log, or give another --log, then run again.";
    if (c.afterTheWrite) {
        // The table was written, its line says so, and the log holds the
        // change that was to be made.
        EXPECT_EQ(run.status, 1 | 8);
        EXPECT_EQ(test::TakeSnapshot(folder.Path()), test::WithCounters(tables, {{"a.db", 5}}));
        EXPECT_EQ(TextOf(test::ReadAll(log)), logBeforeTheWrite);
        EXPECT_NE(logBeforeTheWrite, earlier);
        EXPECT_EQ(run.err, "ordwell-cli: The change log " + Shown(log) + " could not be written: " + full
                               + ". It could not record what became of the change to " + Shown(a)
                               + ", which that table's line gives" + hint + "\n");
    } else {
        // Nothing was written, and the run stopped there.
        EXPECT_EQ(run.status, 4 | 8);
        EXPECT_EQ(test::TakeSnapshot(folder.Path()), tables);
        EXPECT_EQ(TextOf(test::ReadAll(log)), earlier);
        EXPECT_EQ(run.err, "ordwell-cli: The change log " + Shown(log) + " could not be written: " + full
                               + ". It could not record the change to " + Shown(a)
                               + " first, so that table was not written" + hint + "\n");
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
                  Shown(a) + ": not repaired (counter 0, last 5, highest 5): Not written: the change log could not "
                      "record the change first: "
                      + full + ".");
    }
    // The next run's records follow on lines of their own.
    ASSERT_EQ(RunCli({"repair", "--quiet", "--no-index", "--log", log, test::PathText(folder.Path())}).status, 1);
    const std::string records = TextOf(test::ReadAll(log));
    for (std::size_t at = 0; at < records.size(); at = records.find('\n', at) + 1)
        EXPECT_EQ(records.compare(at, std::size(kRecordStart) - 1, kRecordStart), 0) << records;
}

INSTANTIATE_TEST_SUITE_P(Log, FullDisk,
                         testing::Values(FullCase {"BeforeTheWriteNothingStored", false, 0},
                                         FullCase {"BeforeTheWritePartStored", false, 40},
                                         FullCase {"BeforeTheWriteAllButTheFlush", false, 100000},
                                         FullCase {"AfterTheWritePartStored", true, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// A keyed table beside an index that is no index: its counter 0 and its
// last record's value 5 where asked, else both 5.
void KeyedTable(const test::ScratchDir& folder, bool stale)
{
    test::TableBuilder table;
    table.SetKeyFields(1);
    table.AddBlock(0, 0, {{5}});
    test::WriteAll(folder.File("t.db"), table.Build());
    if (!stale) {
        ASSERT_TRUE(test::StoreCounter(folder.File("t.db"), 5));
    }
    test::WriteAll(folder.File("t.PX"), test::Pattern(64));
}

// The records of the log, each without what differs from run to run: its
// time, user and host.
std::vector<std::string> Records(const std::string& log)
{
    std::vector<std::string> records;
    std::istringstream lines(TextOf(test::ReadAll(log)));
    for (std::string line; std::getline(lines, line);)
        records.push_back(std::regex_replace(line, std::regex(R"(^\{"time":"[^"]*","user":"[^"]*","host":"[^"]*",)"), "{"));
    return records;
}

TEST(IndexLog, RecordsEachRebuildAheadAndAfterTheCounters)
{
    test::ScratchDir folder;
    test::ScratchDir logs;
    KeyedTable(folder, true);
    const std::string log = logs.File("changes.log");

    const CliRun run = RunCli({"repair", "--quiet", "--rebuild-index", "--log", log, test::PathText(folder.Path())});

    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const std::vector<std::string> records = Records(log);
    ASSERT_EQ(records.size(), 4u) << TextOf(test::ReadAll(log));
    const std::string table = "\\{\"path\":\"" + Shown(Shown(folder.File("t.db"))) + "\",\"volume\":[0-9]+,\"file\":[0-9]+,";
    const std::string expected[] = {
        table + R"("old":0,"new":5,"step":"before"\})",
        table + R"("old":0,"new":5,"step":"after","result":"repaired","lease_broken":false,"message":null\})",
        table + R"("index":"t\.PX","step":"before"\})",
        table + R"("index":"t\.PX","step":"after","result":"rebuilt","kept":"t\.PX\.old","lease_broken":false,)"
                R"("message":null\})",
    };
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_TRUE(std::regex_match(records[i], std::regex(expected[i]))) << records[i] << "\nagainst\n" << expected[i];
}

class IndexLogFull : public testing::Test {
protected:
    void TearDown() override { os::faults::FailNextAppend(std::nullopt); }
};

// The index is not made anew when the log cannot record that first, and the
// run stops there.
TEST_F(IndexLogFull, LeavesTheIndexAsItWas)
{
    test::ScratchDir folder;
    test::ScratchDir logs;
    KeyedTable(folder, false);
    const std::string log = logs.File("changes.log");
    const test::Snapshot before = test::TakeSnapshot(folder.Path());
    os::faults::FailNextAppend(test::SystemCode(test::SystemRefusal::DiskFull), 0);

    const CliRun run = RunCli({"repair", "--quiet", "--rebuild-index", "--log", log, test::PathText(folder.Path())});

    EXPECT_EQ(run.status, 4 | 8) << run.out;
    EXPECT_EQ(test::TakeSnapshot(folder.Path()), before);
    EXPECT_EQ(TextOf(test::ReadAll(log)), "");
    const std::string full = test::SystemText(test::SystemRefusal::DiskFull);
    EXPECT_NE(run.out.find("; not rebuilt: The change log could not record the change first: " + full + ".\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "ordwell-cli: The change log " + Shown(log) + " could not be written: " + full
                           + ". It could not record the change to " + Shown(folder.File("t.db"))
                           + " first, so that table was not written; make room for the log, or give another --log, "
                             "then run again.\n");
}

}  // namespace
}  // namespace ordwell
