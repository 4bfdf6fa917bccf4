/*
 * Runs ordwell-cli over small tables built in scratch folders and compares exit status, report,
 * error text, counters and log with what each case expects. The Write helpers each put a table in
 * one known state, and CounterOf and TextOf read tables and logs back from the disk afterwards.
 * Tests that look at a run from outside start the built program through RunCli; those that must
 * act in the middle of a write call RunCommandLine in this process, where the write step hook they
 * set takes effect. Case tables write "<dir>" for the scratch folder: it is filled in before a run
 * and put back in place of the real path afterwards, so expected text does not depend on where the
 * folder lies.
 */
#include "cli/CommandLine.h"
#include "cli/PathList.h"
#include "repair/HeaderAutoInc.h"
#include "tests/cli/CliTesting.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/posix/OtherProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <iomanip>
#include <map>
#include <pwd.h>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

// The command line as scripts use it: paths from a pipe, a reader that goes
// away, a report of the problems alone, and a log of every change.
namespace ordwell {
namespace {

using nlohmann::json;

// The header counter, read as the file holds it: little-endian at offset 73.
std::int32_t CounterOf(const std::string& path)
{
    // at() throws when the file is shorter than 77 bytes, so a truncated table fails the test
    // instead of yielding a made-up counter.
    const test::Bytes bytes = test::ReadAll(path);
    // The lowest byte comes first: bytes 5, 0, 0, 0 give 5. The cast makes the value signed, so FF
    // FF FF FF reads as -1.
    return static_cast<std::int32_t>(bytes.at(73) | bytes.at(74) << 8 | bytes.at(75) << 16 | bytes.at(76) << 24);
}

std::string TextOf(const std::string& path)
{
    const test::Bytes bytes = test::ReadAll(path);
    // The bytes are taken over one for one, line ends included, so JsonLines sees the log exactly
    // as it lies on the disk.
    return {bytes.begin(), bytes.end()};
}

// A table whose counter is 0 and whose last record holds 5.
void WriteStale(const std::string& path)
{
    test::TableBuilder table;
    // The 5 is above the counter of 0, which is what makes check report "needs-repair" and repair
    // write 5 as the new counter.
    table.AddBlock(0, 0, {{5}});
    test::WriteAll(path, table.Build());
}

// An empty table: its counter, 0, is not below anything.
void WriteOk(const std::string& path)
{
    test::WriteAll(path, test::TableBuilder().Build());
}

void WriteWithoutAutoInc(const std::string& path)
{
    // The only field is a plain long of 4 bytes, so the 7 stored below is no counter value and the
    // table is counted as one "without an auto-increment field".
    test::TableBuilder table({{test::TableBuilder::kLong, 4}});
    table.AddBlock(0, 0, {{7}});
    test::WriteAll(path, table.Build());
}

void WriteDamaged(const std::string& path)
{
    // A file of zeros has no usable header; the reports list it as an error, and the summary
    // counts it as a table that could not be read.
    test::WriteAll(path, test::Bytes(2048, 0));
}

// Keyed, its counter fine, but without the primary index a keyed table has.
void WriteWithoutIndex(const std::string& path)
{
    test::TableBuilder table;
    // The key alone makes an index due. As no .PX file is written beside the table, its result
    // stays "ok" while its index is reported as "missing", which is enough to list it among the
    // problems.
    table.SetKeyFields(1);
    test::WriteAll(path, table.Build());
}

// For inChild: standard input from this file.
std::function<void()> InputFrom(const std::string& path)
{
    // The path is captured by copy, so the returned function does not depend on how long the
    // caller's string lives.
    return [path] {
        const int fd = open(path.c_str(), O_RDONLY);
        // Descriptor 0 now refers to the list, and it stays open across exec, so the program reads
        // the file as its standard input.
        dup2(fd, 0);
    };
}

// Gives the paths of the table lines alone, passing over others such as the summary. As a set, the
// result does not depend on the order in which the tables were reported.
std::set<std::string> TablePaths(const std::vector<json>& lines)
{
    std::set<std::string> paths;
    for (const json& line : lines)
        if (line["type"] == "table")
            paths.insert(line["path"]);
    return paths;
}

struct SplitCase {
    const char* name;
    std::string list;
    // When true, only a NUL ends a path, and line feeds and carriage returns belong to the name;
    // when false, a line feed ends it, and a carriage return just before that is dropped.
    bool nulSeparated;
    std::vector<std::string> paths;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class PathListSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(PathListSplit, GivesEachPathOnce)
{
    EXPECT_EQ(cli::SplitPathList(GetParam().list, GetParam().nulSeparated), GetParam().paths);
}

// The lists with NULs inside are built with an explicit length, since a string made from the bare
// literal would end at its first NUL. For "a.db\0b.db" that is 4 + 1 + 4 = 9 characters. The cases
// also fix that a last path counts without its terminator, that empty lines give no path, and that
// spaces around a name are kept.
INSTANTIATE_TEST_SUITE_P(
    List, PathListSplit,
    testing::Values(SplitCase {"Lines", "a.db\n/data/b\n", false, {"a.db", "/data/b"}},
                    SplitCase {"LastLineWithoutItsEnd", "a.db\nb.db", false, {"a.db", "b.db"}},
                    SplitCase {"WindowsLineEnds", "a.db\r\nb.db\r\n", false, {"a.db", "b.db"}},
                    SplitCase {"EmptyLinesLeftOut", "\n\na.db\n\n", false, {"a.db"}},
                    SplitCase {"Nothing", "", false, {}},
                    SplitCase {"SpacesKept", " a b.db \n", false, {" a b.db "}},
                    SplitCase {"NulSeparated", std::string("two\nlines.db\0cr\r.db\0", 20), true,
                               {"two\nlines.db", "cr\r.db"}},
                    SplitCase {"NulSeparatedWithoutTheLast", std::string("a.db\0b.db", 9), true, {"a.db", "b.db"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct InputCase {
    const char* name;
    std::string list;  // "<dir>" stands for the scratch folder
    std::vector<std::string> arguments;
    // The program's status, a sum of flags. Here 0 stands for a run that found nothing to report,
    // and 8 for one refused because of a path that does not exist.
    int exitCode;
    // The exact set of tables the report must name: one that is missing fails the case, and so
    // does one too many.
    std::set<std::string> tables;  // names below the scratch folder
    std::string err;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class PathsFromInput : public testing::TestWithParam<InputCase> {};

// Feeds the list to the program on standard input, where the argument "-" makes it read paths, and
// compares the tables reported with those the case names.
TEST_P(PathsFromInput, AreExaminedAsIfGivenOnTheCommandLine)
{
    const InputCase& c = GetParam();
    test::ScratchDir dir;
    // The subfolder has to exist before sub/b.db is written. All three tables are there in each
    // case, so one that the list does not reach would show up if it were examined anyway.
    std::filesystem::create_directory(dir.Path() / "sub");
    WriteOk(dir.File("a.db"));
    WriteOk(dir.File("sub/b.db"));
    WriteOk(dir.File("odd\nname.db"));
    const std::string list = std::regex_replace(c.list, std::regex("<dir>"), dir.Path().native());
    // The list lies in a folder of its own, so it is not among the files of the folder whose
    // tables are examined.
    test::ScratchDir input;
    test::WriteAll(input.File("list"), test::Bytes(list.begin(), list.end()));
    std::vector<std::string> arguments {"check", "--format", "json"};
    for (const std::string& argument : c.arguments)
        arguments.push_back(std::regex_replace(argument, std::regex("<dir>"), dir.Path().native()));

    const test::CliRun run = test::RunCli(arguments, test::BuiltCli(), InputFrom(input.File("list")));

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    std::set<std::string> tables;
    for (const std::string& name : c.tables)
        tables.insert(dir.File(name));
    // Names are joined to the scratch folder first, because the report gives full paths.
    EXPECT_EQ(TablePaths(test::JsonLines(run.out)), tables);
    EXPECT_EQ(std::regex_replace(run.err, std::regex(dir.Path().native()), "<dir>"), c.err);
}

// A folder in the list is searched for its tables, just as one on the command line is: "<dir>/sub"
// yields sub/b.db. In the last case a.db exists and is listed first, yet no table is reported, so
// the paths are checked before the first table is examined.
INSTANTIATE_TEST_SUITE_P(
    Input, PathsFromInput,
    testing::Values(InputCase {"OneALine", "<dir>/a.db\r\n\n<dir>/sub\n", {"-"}, 0, {"a.db", "sub/b.db"}, ""},
                    InputCase {"NulSeparated", std::string("<dir>/odd\nname.db\0<dir>/a.db\0", 30), {"-0", "-"}, 0,
                               {"odd\nname.db", "a.db"}, ""},
                    InputCase {"BesideAPathGiven", "<dir>/sub\n", {"<dir>/a.db", "-"}, 0, {"a.db", "sub/b.db"}, ""},
                    InputCase {"NamedTwiceReadOnce", "<dir>/a.db\n", {"-", "-"}, 0, {"a.db"}, ""},
                    InputCase {"NothingListed", "", {"-"}, 0, {}, ""},
                    InputCase {"AMissingPathStopsTheRun", "<dir>/a.db\n<dir>/gone.db\n", {"-"}, 8, {},
                               "ordwell-cli: <dir>/gone.db: No such file or folder\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProblemsCase {
    const char* format;
    // A regular expression that has to match the report from its first character to its last, so
    // literal dots, brackets and braces are escaped, and "[^\n]*" stands for the rest of a line
    // whose details are left open.
    std::string expected;  // the whole report, "<dir>" standing for the folder
};

void PrintTo(const ProblemsCase& c, std::ostream* out) { *out << c.format; }

class ProblemsOnly : public testing::TestWithParam<ProblemsCase> {};

// One table of each kind goes in, and only the three with a problem may have a line: the stale
// one, the unreadable one, and the one that is "ok" itself but lacks its index.
TEST_P(ProblemsOnly, LeavesOutTheTablesThatAreFine)
{
    test::ScratchDir dir;
    WriteStale(dir.File("stale.db"));
    WriteOk(dir.File("ok.db"));
    WriteWithoutAutoInc(dir.File("plain.db"));
    WriteDamaged(dir.File("zeros.db"));
    WriteWithoutIndex(dir.File("unindexed.db"));

    const test::CliRun run = test::RunCli({"check", "--problems-only", "--format", GetParam().format, dir.Path().native()});

    EXPECT_EQ(run.exitCode, 4) << run.err;
    // The folder is replaced before the match, as the real path differs from run to run and could
    // not be part of the expected pattern.
    const std::string report = std::regex_replace(run.out, std::regex(dir.Path().native()), "<dir>");
    EXPECT_TRUE(std::regex_match(report, std::regex(GetParam().expected))) << report;
}

// The summary counts the tables left out as well: 2 ok (ok.db and unindexed.db) + 1 needing repair
// + 1 without an auto-increment field + 1 unreadable = 5. The tables are listed in the order of
// their names, not in the order in which the test wrote them.
INSTANTIATE_TEST_SUITE_P(
    Format, ProblemsOnly,
    testing::Values(ProblemsCase {"text",
                                  "<dir>/stale\\.db: needs repair \\(counter 0, last 5, highest 5, new 5\\)\n"
                                  "<dir>/unindexed\\.db: ok \\(counter 0, last 0, highest 0\\); index missing: no "
                                  "\\.PX file lies beside the table \\(rebuild it with ordwell-cli repair "
                                  "--rebuild-index once no program uses the table\\)\n"
                                  "<dir>/zeros\\.db: error: [^\n]*\n"
                                  "5 tables: 2 ok, 1 need repair, 1 without an auto-increment field, 1 could not "
                                  "be read; 1 index not ok\\.\n"},
                    ProblemsCase {"json",
                                  "\\{\"type\":\"table\",\"path\":\"<dir>/stale\\.db\",\"result\":\"needs-repair\"[^\n]*\n"
                                  "\\{\"type\":\"table\",\"path\":\"<dir>/unindexed\\.db\",\"result\":\"ok\"[^\n]*"
                                  "\"index\":\"missing\"[^\n]*\n"
                                  "\\{\"type\":\"table\",\"path\":\"<dir>/zeros\\.db\",\"result\":\"error\"[^\n]*\n"
                                  "\\{\"type\":\"summary\",\"format\":1,\"tables\":5,\"ok\":2,[^\n]*\n"},
                    ProblemsCase {"tsv",
                                  "type\tpath\tresult\t[^\n]*\ntable\t<dir>/stale\\.db\tneeds-repair\t[^\n]*\n"
                                  "table\t<dir>/unindexed\\.db\tok\t[^\n]*\tmissing\tno\t{4}\n"
                                  "table\t<dir>/zeros\\.db\terror\t[^\n]*\n"
                                  "summary\t{11}5 tables: [^\t]*; 1 index not ok\\.\t{6}\n"}),
    [](const auto& info) { return std::string(info.param.format); });

struct PipeCase {
    const char* name;
    const char* command;
    std::vector<std::string> stale;  // tables in the folder, each needing repair
    // Flags may be combined: 1 | 32 is 33, a run that repaired a table and was then cut short.
    int exitCode;
    std::map<std::string, std::int32_t> counters;  // afterwards
};

void PrintTo(const PipeCase& c, std::ostream* out) { *out << c.name; }

class ClosedPipe : public testing::TestWithParam<PipeCase> {};

// As `ordwell-cli ... | head -1` leaves it once head has its line.
TEST_P(ClosedPipe, EndsTheRunQuietly)
{
    const PipeCase& c = GetParam();
    test::ScratchDir dir;
    for (const std::string& name : c.stale)
        WriteStale(dir.File(name));

    // The pipe is made in the child and its only reading end closed at once, so the program's
    // first write to standard output already finds no reader. Ending with 127 when no pipe can be
    // made gives a status that none of the cases expects.
    const test::CliRun run = test::RunCli({c.command, dir.Path().native()}, test::BuiltCli(), [] {
        int report[2];
        if (pipe(report) != 0)
            _exit(127);
        close(report[0]);
        dup2(report[1], 1);
    });

    // By default a write to a pipe without a reader kills the process with SIGPIPE. A signal of 0
    // shows that the program ended by itself, with a status a script can use.
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, "");
    for (const auto& [name, counter] : c.counters)
        EXPECT_EQ(CounterOf(dir.File(name)), counter) << name;
}

// Both commands meet the same closed pipe over two stale tables. For repair, a.db ends at 5
// because it was written before its line failed to go out, and b.db still at 0 shows that the run
// stopped there.
INSTANTIATE_TEST_SUITE_P(
    Command, ClosedPipe,
    testing::Values(
        // The report is written at the end: every table was examined.
        PipeCase {"CheckSaysWhatItFound", "check", {"a.db", "b.db"}, 4, {{"a.db", 0}, {"b.db", 0}}},
        // Each repair's line is written at once: no more changes once nobody
        // reads of them.
        PipeCase {"RepairStopsBeforeTheNextTable", "repair", {"a.db", "b.db"}, 1 | 32, {{"a.db", 5}, {"b.db", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

std::string UserName()
{
    const passwd* entry = getpwuid(geteuid());
    // A user id without an entry in the user database, as in some containers, is expected in the
    // log as its number.
    return entry ? entry->pw_name : std::to_string(geteuid());
}

std::string HostName()
{
    char name[256] = {};
    // The buffer starts as zeros and its last byte is held back, so the name is terminated even
    // where gethostname cuts a long one short without adding a NUL.
    gethostname(name, sizeof name - 1);
    return name;
}

TEST(ChangeLog, RecordsEachCounterWriteBeforeAndAfterAndOnlyThose)
{
    test::ScratchDir dir;
    WriteStale(dir.File("stale.db"));
    WriteOk(dir.File("ok.db"));
    WriteWithoutAutoInc(dir.File("plain.db"));
    test::ScratchDir logs;
    const std::string log = logs.File("changes.log");
    // Taken before the run, so that this and the clock read in the loop below enclose the time of
    // each record. All are whole seconds, so equal values must pass.
    const std::time_t before = std::time(nullptr);

    const test::CliRun run = test::RunCli({"repair", "--log", log, dir.Path().native()});

    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::vector<json> records = test::JsonLines(TextOf(log));
    // Two records for three tables: ok.db and plain.db are not written and so leave none. The
    // check is fatal because the records are indexed further down.
    ASSERT_EQ(records.size(), 2u);
    struct stat file {};
    ASSERT_EQ(stat(dir.File("stale.db").c_str(), &file), 0);
    for (const json& record : records) {
        EXPECT_EQ(record["path"], dir.File("stale.db"));
        // Device and inode identify the file itself, whatever name it goes by. Matching them after
        // the run also shows that the table was written in place and not replaced by a new file.
        EXPECT_EQ(record["volume"], file.st_dev);
        EXPECT_EQ(record["file"], file.st_ino);
        EXPECT_EQ(record["old"], 0);
        EXPECT_EQ(record["new"], 5);
        EXPECT_EQ(record["user"], UserName());
        EXPECT_EQ(record["host"], HostName());
        std::tm utc {};
        std::istringstream time(record["time"].get<std::string>());
        time >> std::get_time(&utc, "%Y-%m-%dT%H:%M:%SZ");
        ASSERT_FALSE(time.fail()) << record["time"];
        // The Z marks UTC, so timegm is needed; mktime would take the fields as local time and be
        // off by the zone's distance from UTC.
        const std::time_t at = timegm(&utc);
        EXPECT_LE(before, at);
        EXPECT_LE(at, std::time(nullptr));
    }
    EXPECT_EQ(records[0]["step"], "before");
    // Nothing has happened yet at this step, so the record has no result at all. It is asked with
    // contains because operator[] on a const json must not be given a key that is absent.
    EXPECT_FALSE(records[0].contains("result"));
    EXPECT_EQ(records[1]["step"], "after");
    EXPECT_EQ(records[1]["result"], "repaired");
    EXPECT_EQ(records[1]["lease_broken"], false);
    EXPECT_EQ(records[1]["message"], nullptr);
}

TEST(ChangeLog, IsAppendedToAndLeftAsItWasByACheck)
{
    test::ScratchDir dir;
    test::ScratchDir logs;
    const std::string log = logs.File("changes.log");
    // A record of an earlier run whose line end was lost, as in a crash: the
    // next record starts on a line of its own.
    const std::string earlier = R"({"time":"2026-01-02T03:04:05Z","step":"after"})";
    // Written without a line feed at its end. Were the next record simply appended, both would
    // share a line and neither could be parsed.
    test::WriteAll(log, test::Bytes(earlier.begin(), earlier.end()));
    WriteStale(dir.File("a.db"));
    ASSERT_EQ(test::RunCli({"repair", "--log", log, dir.Path().native()}).exitCode, 1);
    // The second stale table comes only after the first repair. It gives the check something to
    // report, hence its status of 4, and leaves the last repair exactly one table to write, as
    // a.db is fine by then.
    WriteStale(dir.File("b.db"));
    ASSERT_EQ(test::RunCli({"check", "--log", log, dir.Path().native()}).exitCode, 4);
    ASSERT_EQ(test::RunCli({"repair", "--log", log, dir.Path().native()}).exitCode, 1);

    const std::vector<json> records = test::JsonLines(TextOf(log));
    // 1 earlier record + 2 for a.db + 0 from the check + 2 for b.db = 5.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0], json::parse(earlier));
    for (const std::size_t i : {1u, 2u})
        EXPECT_EQ(records[i]["path"], dir.File("a.db"));
    for (const std::size_t i : {3u, 4u})
        EXPECT_EQ(records[i]["path"], dir.File("b.db"));
}

// Written ahead: before a table is opened for its write, the change about to
// be made is on record, and so is what became of the table before it.
TEST(ChangeLog, HoldsEachChangeBeforeTheTableIsWritten)
{
    test::ScratchDir dir;
    WriteStale(dir.File("a.db"));
    WriteStale(dir.File("b.db"));
    test::ScratchDir logs;
    const std::string log = logs.File("changes.log");
    std::map<std::string, std::vector<json>> seenBefore;
    // The hook reads the log from the disk at the moment a table is about to be opened for
    // writing, so it sees only what has really reached the file by then, not what the run still
    // means to write.
    SetWriteStepHook([&](WriteStep step, const std::string& path) {
        if (step == WriteStep::BeforeOpen)
            seenBefore[path] = test::JsonLines(TextOf(log));
    });
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> arguments {"repair", "--log", log, dir.Path().native()};

    const int status = cli::RunCommandLine(arguments, out, err);
    // The hook refers to locals of this test, so it must be cleared before they go out of scope,
    // or a later write in this process would call into dead variables.
    SetWriteStepHook(nullptr);

    EXPECT_EQ(status, 1) << err.str();
    // Reduces each record to its path and step, which makes order and completeness one comparison.
    const auto steps = [](const std::vector<json>& records) {
        std::vector<std::string> seen;
        for (const json& record : records)
            seen.push_back(record["path"].get<std::string>() + " " + record["step"].get<std::string>());
        return seen;
    };
    const std::string a = dir.File("a.db");
    const std::string b = dir.File("b.db");
    // If the hook had not run for this table, the lookup would give an empty list and the
    // comparison would fail.
    EXPECT_EQ(steps(seenBefore[a]), (std::vector<std::string> {a + " before"}));
    // Three records and not four: b.db's own "after" is still to come. That a.db's is already
    // there shows that its outcome is logged before the next table is begun.
    EXPECT_EQ(steps(seenBefore[b]), (std::vector<std::string> {a + " before", a + " after", b + " before"}));
}

// Another program opens the table once its counter is written and on the
// disk: the line names the value written and says to check the table again
// now, and the log records the lease as broken.
TEST(ChangeLog, RecordsALeaseBrokenAfterTheWrite)
{
    test::ScratchDir dir;
    WriteStale(dir.File("a.db"));
    test::ScratchDir logs;
    const std::string log = logs.File("changes.log");
    SetWriteStepHook([&](WriteStep step, const std::string& path) {
        // An open at an earlier step would come before the counter is on the disk, which is a
        // different outcome from the one tested here.
        if (step != WriteStep::Written)
            return;
        // O_NONBLOCK makes the open fail at once with EWOULDBLOCK while still breaking the lease.
        // Without it the open would wait for the holder, which is itself waiting in this hook. A
        // read-only open conflicts only with a write lease, so the failure also shows which kind
        // is held.
        ASSERT_TRUE(test::InAnotherProcess([&] {
            // Kept out while the table is held, the open breaks the lease.
            return open(path.c_str(), O_RDONLY | O_NONBLOCK) < 0 && errno == EWOULDBLOCK;
        }));
    });
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> arguments {"repair", "--quiet", "--log", log, dir.Path().native()};

    const int status = cli::RunCommandLine(arguments, out, err);
    SetWriteStepHook(nullptr);

    // The status is 4 and not 1: a write that may have been overtaken does not count as a repair.
    EXPECT_EQ(status, 4) << err.str();
    const std::string message = "The counter was written as 5, but another program opened the table while it was "
                                "being written and may have changed the counter since: check the table again now, and "
                                "repair it again if it needs it.";
    // The line gives the counter as it was found, 0, and the message the value written, 5.
    EXPECT_EQ(out.str(), dir.File("a.db") + ": written but not known to hold (counter 0, last 5, highest 5): "
                             + message + "\n1 table: 1 written but not known to hold.\n");
    // The other program only tried to open the table and changed nothing, so the value written is
    // still there.
    EXPECT_EQ(CounterOf(dir.File("a.db")), 5);
    const std::vector<json> records = test::JsonLines(TextOf(log));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["step"], "after");
    EXPECT_EQ(records[1]["result"], "contested");
    EXPECT_EQ(records[1]["new"], 5);
    EXPECT_EQ(records[1]["lease_broken"], true);
    EXPECT_EQ(records[1]["message"], message);
}

struct LogFailureCase {
    const char* name;
    std::string log;
    int exitCode;
    std::string out;  // "<dir>" stands for the folder
    std::string err;
    std::map<std::string, std::int32_t> counters;  // afterwards
};

void PrintTo(const LogFailureCase& c, std::ostream* out) { *out << c.name; }

class LogFailure : public testing::TestWithParam<LogFailureCase> {};

// Gives repair a log it cannot use and two tables that need a repair. Counters still at 0
// afterwards prove that neither table was written without a record.
TEST_P(LogFailure, StopsBeforeAnyChangeGoesUnrecorded)
{
    const LogFailureCase& c = GetParam();
    test::ScratchDir dir;
    WriteStale(dir.File("a.db"));
    WriteStale(dir.File("b.db"));

    const test::CliRun run = test::RunCli({"repair", "--quiet", "--log", c.log, dir.Path().native()});

    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(std::regex_replace(run.out, std::regex(dir.Path().native()), "<dir>"), c.out);
    // Compared as it stands, since these messages name the log and not the scratch folder.
    EXPECT_EQ(run.err, c.err);
    for (const auto& [name, counter] : c.counters)
        EXPECT_EQ(CounterOf(dir.File(name)), counter) << name;
}

// Both logs fail before the first table, so nothing is reported on standard output. /dev/full can
// be opened, but writes to it fail for lack of space, so it has to be refused for not being a
// regular file; the different statuses, 8 and 16, tell the two apart.
INSTANTIATE_TEST_SUITE_P(
    Log, LogFailure,
    testing::Values(
        LogFailureCase {"CannotBeOpened", "/nonexistent/changes.log", 8, "",
                        "ordwell-cli: cannot open the log /nonexistent/changes.log: No such file or directory\n",
                        {{"a.db", 0}, {"b.db", 0}}},
        // A device, where a record could never be kept: refused before anything
        // is touched.
        LogFailureCase {"IsADevice", "/dev/full", 16, "",
                        "ordwell-cli: the log /dev/full cannot be used: it is not a regular file; give another "
                        "--log\n",
                        {{"a.db", 0}, {"b.db", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// In a bare chroot without /proc the program cannot know where it lies, so
// no folder may be trusted to hold its engine.
TEST(EngineFolder, IsNoneWhereTheProgramsOwnPathIsUnknown)
{
    // A user namespace mapped to root allows the mount without real root rights, and the mount
    // namespace keeps the empty /proc from the rest of the system. After the script, sh takes the
    // next argument as $0 and the others as $@, so exec turns the shell into that program with its
    // arguments: here the command line program, "check" and the table.
    const std::vector<std::string> hideProc {"--user", "--map-root-user", "--mount", "sh", "-c",
                                             "mount -t tmpfs none /proc && exec \"$0\" \"$@\""};
    // The same set-up is tried first with a command that just succeeds. A failure then means that
    // the system does not allow such namespaces, and the test is skipped instead of blaming the
    // program.
    std::vector<std::string> probe = hideProc;
    probe.push_back("true");
    if (test::RunCli(probe, "/usr/bin/unshare").exitCode != 0)
        GTEST_SKIP() << "no mount namespace can be made here";
    test::ScratchDir dir;
    WriteOk(dir.File("ok.db"));
    std::vector<std::string> arguments = hideProc;
    for (const std::string& argument : {test::BuiltCli(), std::string("check"), dir.File("ok.db")})
        arguments.push_back(argument);

    const test::CliRun run = test::RunCli(arguments, "/usr/bin/unshare");

    // The table is a good one, so the refusal comes from the missing engine folder alone.
    EXPECT_EQ(run.exitCode, 8);
    // On one line, the engine's own words first.
    EXPECT_EQ(run.err, "ordwell-cli: An error occurred while attempting to initialize the Borland Database Engine "
                       "(error $2108); The program's own folder could not be found.; the engine is looked for only in "
                       "this program's own folder, which Linux names in /proc/self/exe, and /proc is not mounted: "
                       "mount it, then run again\n");
}

}  // namespace
}  // namespace ordwell
