#pragma once

#include "repair/ExamineTable.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ordwell::bench {

// The scan of a folder as the window runs it; returns the tables it found OK.
std::size_t ScanFolder(const std::string& folder);
// What the scan reads of one table: open, last record, first auto-increment
// field; returns that field's value.
std::size_t LastAutoIncOf(const std::string& path);
// The value that ordwell-cli check compares the counter with under the rule
// (--last-only or not), with the index check: a keyed table has its chain's
// first keys taken along. Returns that value.
std::size_t ValueComparedIn(const std::string& path, Comparison rule);
// ordwell-cli check -r over the folder, as a program of its own; returns the
// tables it found OK.
std::size_t CheckTreeWithCli(const std::string& folder);
// The same over keyed tables with their indexes, with the index check or
// without (--no-index); returns the tables it found OK, their index too
// when it checked them.
std::size_t CheckKeyedTreeWithCli(const std::string& folder, bool index);

// What a case is held to: its ratio at most `ratio`, or at most the ratio of
// the case `asCase` in the same run, or its own time per table at most
// `seconds`; nothing when none is set.
struct Goal {
    double ratio = 0;
    std::string asCase;
    double seconds = 0;

    static Goal Ratio(double ratio)
    {
        Goal goal;
        goal.ratio = ratio;
        return goal;
    }
    static Goal AsCase(std::string key)
    {
        Goal goal;
        goal.asCase = std::move(key);
        return goal;
    }
    static Goal Seconds(double seconds)
    {
        Goal goal;
        goal.seconds = seconds;
        return goal;
    }
};

// One job measured twice on the same files: as Ordwell does it and at the
// least I/O it needs. Every run of either must return `expected`.
struct Case {
    std::string key;
    std::string title;
    std::size_t tables;  // per run
    std::size_t expected;
    std::function<std::size_t()> ordwell;
    std::function<std::size_t()> limit;
    // Run untimed before each timed run of either, to make the cache cold;
    // empty for warm-cache cases.
    std::function<void()> evict;
    // Run untimed after each run of either, to end what the run left going.
    std::function<void()> stop = {};
    Goal goal = {};
};

const std::vector<Case>& Cases();
// Benchmarks named "ordwell/<key>" and "limit/<key>", reporting the time and
// the bytes read per table as the counters "per_table" and "read_per_table".
void RegisterCases();

}  // namespace ordwell::bench
