#pragma once

#include "platform/Session.h"
#include "platform/Table.h"
#include "repair/ScanRepair.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ordwell::test {

struct Row {
    std::string name;
    std::optional<std::string> result;
};

// How a row without a result shows among the results.
inline constexpr char kNoResult[] = "<none>";

class RecordedRows : public RowSink {
public:
    void AddRow(const std::string& fileName) override { rows.push_back({fileName, std::nullopt}); }
    void SetResult(const std::string& result) override { rows.back().result = result; }

    // Each file's result, kNoResult for a row without one.
    std::map<std::string, std::string> Results() const;

    std::vector<Row> rows;
};

// What a scan left: its rows, and the message of the failure that ended it.
struct ScanOutcome {
    RecordedRows rows;
    std::optional<std::string> failure;
};

// Scans through the default session, whose password dialog answers with the
// password of the corpus's protected tables.
class ScanTest : public testing::Test {
protected:
    void SetUp() override
    {
        Session::Default().SetPasswordHook([](const std::string&) { return std::optional<std::string>("123"); });
    }
    void TearDown() override { Session::Default().SetPasswordHook(nullptr); }

    RecordedRows Scan(const std::string& folder)
    {
        RecordedRows rows;
        ScanAndRepair(folder, table_, rows);
        return rows;
    }

    TTable table_;
};

}  // namespace ordwell::test
