#include "bench/Cases.h"

#include "bench/IndexWork.h"
#include "bench/MinimalReader.h"
#include "bench/PhysicalLimit.h"
#include "bench/ProcessStats.h"
#include "bench/RepairWork.h"
#include "bench/Workload.h"
#include "platform/FolderFiles.h"
#include "platform/Table.h"
#include "repair/ExamineTable.h"
#include "repair/ScanRepair.h"
#include "tests/support/LastAutoInc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ordwell::bench {
namespace {

class OkCounter : public RowSink {
public:
    void AddRow(const std::string&) override {}
    void SetResult(ScanResult result) override { ok_ += result == ScanResult::Ok; }
    std::size_t Ok() const { return ok_; }

private:
    std::size_t ok_ = 0;
};

void Measure(benchmark::State& state, const Case& job, const std::function<std::size_t()>& run)
{
    const auto stop = [&job] {
        if (job.stop)
            job.stop();
    };
    try {
        // Checks the result once, and warms the page cache for both readers alike.
        const std::size_t result = run();
        stop();
        if (result != job.expected) {
            state.SkipWithError("wrong result");
            return;
        }
    } catch (const std::exception& e) {
        stop();
        state.SkipWithError(e.what());
        return;
    }
    const std::uint64_t before = BytesReadSoFar();
    for (auto _ : state) {
        if (job.evict) {
            state.PauseTiming();
            job.evict();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(run());
        if (job.stop) {
            state.PauseTiming();
            job.stop();
            state.ResumeTiming();
        }
    }
    const std::uint64_t read = BytesReadSoFar() - before;
    const auto tables = static_cast<double>(job.tables);
    state.counters["per_table"] =
        benchmark::Counter(tables, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["read_per_table"] = static_cast<double>(read) / (static_cast<double>(state.iterations()) * tables);
}

// A rule on a large table, as ordwell-cli check compares under it, beside
// one plain pass over the whole file: the least a reader of a chain that
// jumps about its file needs, since it cannot know where the next block lies
// before it has read the one before.
Case LargeTableCase(const std::string& key, const std::string& title, Layout layout, Comparison rule, bool cold)
{
    return {key,
            title,
            1,
            kLargeBlocks,
            [layout, rule] { return ValueComparedIn(TheWorkload().LargeTable(layout), rule); },
            [layout] { return ReadWholeFile(TheWorkload().LargeTable(layout)); },
            cold ? std::function<void()>([layout] { EvictFromCache(TheWorkload().LargeTable(layout)); }) : nullptr,
            {},
            Goal::Ratio(2)};
}

// The command line's check of a tree of small tables beside the minimal
// reader, both programs of their own.
Case CliAgainstReaderCase(const std::string& key, const std::string& title, const std::string& (Workload::*folder)() const,
                          bool cold, ReaderTakes takes, double goal)
{
    const auto tree = [folder] { return (TheWorkload().*folder)(); };
    return {key,
            title,
            kTreeTables,
            kTreeTables,
            [tree] { return CheckTreeWithCli(tree()); },
            [tree, takes] { return ReadTreeWithMinimalReader(tree(), takes); },
            cold ? std::function<void()>([tree] { EvictFromCache(tree()); }) : nullptr,
            {},
            Goal::Ratio(goal)};
}

// The time until the first table's line of a tree of kWideTreeTables comes
// through the pipe, from ordwell-cli and from the minimal reader; each is
// stopped after that line, untimed.
Case FirstLineCase()
{
    const auto started = std::make_shared<std::unique_ptr<StartedProgram>>();
    // 1 when the line is the first table's: its path alone, or its TSV row.
    const auto isFirst = [](const std::string& line) -> std::size_t {
        const std::string first = TheWorkload().FirstOfWideTree();
        return line == first || line.starts_with("table\t" + first + '\t');
    };
    return {"first_line",
            "first line, " + std::to_string(kWideTreeTables) + " tables, warm",
            1,
            1,
            [started, isFirst] {
                *started = std::make_unique<StartedProgram>(
                    ORDWELL_BUILT_CLI, std::vector<std::string> {"check", "-r", "--format", "tsv", TheWorkload().WideTree()});
                (*started)->NextLine();  // the column names
                return isFirst((*started)->NextLine());
            },
            [started, isFirst] {
                *started = StartMinimalReader(TheWorkload().WideTree());
                return isFirst((*started)->NextLine());
            },
            nullptr,
            [started] { started->reset(); },
            Goal::Seconds(0.025)};
}

// The cells of one TSV row.
std::vector<std::string_view> CellsOf(std::string_view row)
{
    std::vector<std::string_view> cells;
    for (std::size_t start = 0;;) {
        const std::size_t tab = row.find('\t', start);
        cells.push_back(row.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return cells;
        start = tab + 1;
    }
}

// The tables' rows of a TSV report whose result column is "ok" or
// "no-autoinc", and whose index column holds the word given. Columns are
// found by their names in the first row.
std::size_t TablesFound(const std::string& report, const std::string& index)
{
    const std::size_t headerEnd = report.find('\n');
    const std::vector<std::string_view> names = CellsOf(std::string_view(report).substr(0, headerEnd));
    const auto column = [&](std::string_view name) {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    const std::size_t type = column("type"), result = column("result"), indexColumn = column("index");
    std::size_t found = 0;
    for (std::size_t start = headerEnd + 1; start < report.size();) {
        const std::size_t end = report.find('\n', start);
        const std::vector<std::string_view> cells = CellsOf(std::string_view(report).substr(start, end - start));
        start = end + 1;
        if (cells.size() != names.size() || cells[type] != "table")
            continue;
        found += (cells[result] == "ok" || cells[result] == "no-autoinc") && cells[indexColumn] == index;
    }
    return found;
}

// ordwell-cli check -r over a tree of keyed tables with their indexes, with
// the index check and without it: the check's own cost, held to what the
// index costs the minimal reader (ReaderIndexCase).
Case CliIndexCase(const std::string& key, const std::string& title, bool cold)
{
    return {key,
            title,
            kTreeTables,
            kTreeTables,
            [] { return CheckKeyedTreeWithCli(TheWorkload().KeyedTree(), true); },
            [] { return CheckKeyedTreeWithCli(TheWorkload().KeyedTree(), false); },
            cold ? std::function<void()>([] { EvictFromCache(TheWorkload().KeyedTree()); }) : nullptr,
            {},
            Goal::AsCase(cold ? "reader_index_cold" : "reader_index_warm")};
}

// The minimal reader over the same tree, with the five calls on each table's
// index and without them: what the index costs a reader that does nothing
// else. Both sides are the reader.
Case ReaderIndexCase(const std::string& key, const std::string& title, bool cold)
{
    return {key,
            title,
            kTreeTables,
            kTreeTables,
            [] { return ReadTreeWithMinimalReader(TheWorkload().KeyedTree(), ReaderTakes::StartAndIndex); },
            [] { return ReadTreeWithMinimalReader(TheWorkload().KeyedTree(), ReaderTakes::Start); },
            cold ? std::function<void()>([] { EvictFromCache(TheWorkload().KeyedTree()); }) : nullptr};
}

// 1,000 repairs, at most as many descriptors open elsewhere on the machine as
// a busy file server has.
constexpr std::size_t kCrowd = 50000;

Case RepairCase(const std::string& key, const std::string& title, bool crowded, bool leases, std::size_t tables)
{
    const auto prepare = [crowded] {
        if (crowded)
            CrowdTheMachine(kCrowd);
    };
    return {key,
            title,
            tables,
            tables,
            [prepare, leases, tables] {
                prepare();
                const Workload& work = TheWorkload();
                return leases ? RepairAll(work.Stale(), tables, NextCounterValue())
                              : RepairAllWithoutLeases(work.StaleOfAnotherOwner(), tables, NextCounterValue());
            },
            [prepare, tables] {
                prepare();
                return WriteAllAtLimit(TheWorkload().Stale(), tables, NextCounterValue());
            },
            {}};
}

}  // namespace

std::size_t CheckTreeWithCli(const std::string& folder)
{
    // Some of the tables are keyed, but have no index: a problem left.
    const ProgramRun run =
        RunProgram(ORDWELL_BUILT_CLI, {"check", "-r", "--quiet", "--format", "tsv", folder}, {0, 4});
    return TablesFound(run.out, "missing") + TablesFound(run.out, "");
}

std::size_t CheckKeyedTreeWithCli(const std::string& folder, bool index)
{
    std::vector<std::string> arguments {"check", "-r", "--quiet", "--format", "tsv", folder};
    if (!index)
        arguments.push_back("--no-index");
    return TablesFound(RunProgram(ORDWELL_BUILT_CLI, arguments).out, index ? "ok" : "");
}

std::size_t ScanFolder(const std::string& folder)
{
    TTable table;
    OkCounter rows;
    ScanAndRepair(folder, table, rows);
    return rows.Ok();
}

std::size_t LastAutoIncOf(const std::string& path)
{
    TTable table;
    return static_cast<std::size_t>(test::LastAutoInc(table, path).value_or(-1));
}

std::size_t ValueComparedIn(const std::string& path, Comparison rule)
{
    TTable table;
    const FolderFiles folder {os::PathAt(path)};
    const TableExamination examined = ExamineTable(table, path, {CounterSource::Engine, rule, &folder});
    if (!examined.autoInc)
        return 0;
    return static_cast<std::size_t>(rule == Comparison::Highest ? examined.autoInc->highest.value_or(-1)
                                                                : examined.autoInc->last);
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases {
        {"folder",
         "window scan, 1000 tables",
         kFolderTables,
         kFolderTables,
         [] { return ScanFolder(TheWorkload().Folder()); },
         [] { return ReadFolderOpeningTwice(TheWorkload().Folder()); },
         {}},
        LargeTableCase("last_chain_warm", "last, chain order, warm", Layout::ChainOrder, Comparison::LastRecord, false),
        LargeTableCase("last_chain_cold", "last, chain order, cold", Layout::ChainOrder, Comparison::LastRecord, true),
        LargeTableCase("last_scattered_warm", "last, scattered, warm", Layout::Scattered, Comparison::LastRecord,
                       false),
        LargeTableCase("last_scattered_cold", "last, scattered, cold", Layout::Scattered, Comparison::LastRecord, true),
        LargeTableCase("last_keyed_warm", "last, scattered keyed, warm", Layout::ScatteredKeyed, Comparison::LastRecord,
                       false),
        LargeTableCase("last_keyed_cold", "last, scattered keyed, cold", Layout::ScatteredKeyed, Comparison::LastRecord,
                       true),
        LargeTableCase("highest_chain_warm", "highest, chain order, warm", Layout::ChainOrder, Comparison::Highest,
                       false),
        LargeTableCase("highest_chain_cold", "highest, chain order, cold", Layout::ChainOrder, Comparison::Highest,
                       true),
        LargeTableCase("highest_scattered_warm", "highest, scattered, warm", Layout::Scattered, Comparison::Highest,
                       false),
        LargeTableCase("highest_scattered_cold", "highest, scattered, cold", Layout::Scattered, Comparison::Highest,
                       true),
        LargeTableCase("highest_keyed_warm", "highest, scattered keyed, warm", Layout::ScatteredKeyed,
                       Comparison::Highest, false),
        LargeTableCase("highest_keyed_cold", "highest, scattered keyed, cold", Layout::ScatteredKeyed,
                       Comparison::Highest, true),
        {"large_blocks",
         "last, 32 KiB blocks",
         1,
         kLargeBlockCount,
         [] { return LastAutoIncOf(TheWorkload().LargeBlocksTable()); },
         [] { return ReadChainAtLimit(TheWorkload().LargeBlocksTable()); },
         {}},
        CliAgainstReaderCase("cli_small_warm", "cli, 10000 small, warm", &Workload::SmallTables, false,
                             ReaderTakes::Start, 1.4),
        CliAgainstReaderCase("cli_small_cold", "cli, 10000 small, cold", &Workload::SmallTables, true,
                             ReaderTakes::Start, 1.2),
        CliAgainstReaderCase("cli_mix_whole_warm", "cli, corpus mix, warm", &Workload::Tree, false,
                             ReaderTakes::WholeLocked, 1.25),
        CliAgainstReaderCase("cli_mix_whole_cold", "cli, corpus mix, cold", &Workload::Tree, true,
                             ReaderTakes::WholeLocked, 1.15),
        FirstLineCase(),
        CliIndexCase("cli_index_warm", "index vs --no-index, warm", false),
        CliIndexCase("cli_index_cold", "index vs --no-index, cold", true),
        ReaderIndexCase("reader_index_warm", "reader, .PX vs none, warm", false),
        ReaderIndexCase("reader_index_cold", "reader, .PX vs none, cold", true),
        // The rebuild, the check of the same table beside it.
        {"rebuild_index",
         "rebuild of ZIPCODES.PX vs its check",
         1,
         1,
         [] { return RebuildLargestIndex(); },
         [] { return CheckLargestIndex(); },
         {},
         [] { DamageLargestIndexAgain(); }},
        // The machine is crowded only from here on: benchmarks run in this order.
        RepairCase("repair", "repair, lease", false, true, kStaleTables),
        RepairCase("repair_proc", "repair, /proc look", false, false, kStaleTables),
        RepairCase("repair_crowded", "repair, lease, 50,000 fds", true, true, kStaleTables),
        // A look over 50,000 descriptors takes long enough that a few repairs tell.
        RepairCase("repair_proc_crowded", "repair, /proc look, 50,000 fds", true, false, kStaleTables / 50),
    };
    return cases;
}

void RegisterCases()
{
    for (const Case& job : Cases()) {
        benchmark::RegisterBenchmark(("ordwell/" + job.key).c_str(),
                                     [&job](benchmark::State& state) { Measure(state, job, job.ordwell); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("limit/" + job.key).c_str(),
                                     [&job](benchmark::State& state) { Measure(state, job, job.limit); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

}  // namespace ordwell::bench
