#pragma once

#include "repair/ScanRepair.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ordwell::test {

struct Row {
    std::string name;
    std::optional<std::string> result;
};

class RecordedRows : public RowSink {
public:
    void AddRow(const std::string& fileName) override { rows.push_back({fileName, std::nullopt}); }
    void SetResult(const std::string& result) override { rows.back().result = result; }

    // Each file's result, "<none>" for a row without one.
    std::map<std::string, std::string> Results() const;

    std::vector<Row> rows;
};

// What a scan left: its rows, and the message of the failure that ended it.
struct ScanOutcome {
    RecordedRows rows;
    std::optional<std::string> failure;
};

// Scans the folder in a child process, after prepare has set the child up as
// a test needs (limits, dropped rights); prepare returns false when it cannot,
// and the outcome then says so as its failure.
ScanOutcome ScanInChildProcess(const std::string& folder, const std::function<bool()>& prepare);

}  // namespace ordwell::test
