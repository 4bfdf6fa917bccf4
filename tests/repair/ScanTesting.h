#pragma once

#include "platform/Session.h"
#include "platform/Table.h"
#include "repair/ScanRepair.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ordwell {

// Failures name the result, not its number.
void PrintTo(ScanResult result, std::ostream* out);

}  // namespace ordwell

namespace ordwell::test {

struct Row {
    std::string name;
    std::optional<ScanResult> result;
};

// Each file's result; none for a row without one.
using RowResults = std::map<std::string, std::optional<ScanResult>>;

class RecordedRows : public RowSink {
public:
    void AddRow(const std::string& fileName) override { rows.push_back({fileName, std::nullopt}); }
    void SetResult(ScanResult result) override { rows.back().result = result; }

    RowResults Results() const;

    std::vector<Row> rows;
};

// What a scan left: its rows, and the message of the failure that ended it.
struct ScanOutcome {
    RecordedRows rows;
    std::optional<std::string> failure;
};

// Scans the folder with a table component of its own, as the window does,
// keeping the failure that ends the scan instead of letting it pass.
ScanOutcome ScanToTheEnd(const std::string& folder);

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
