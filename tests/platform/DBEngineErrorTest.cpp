/*
 * Pins how EDBEngineError turns an engine code and its lines of text into one message, and that
 * the code itself stays readable beside it. Each row builds one error and compares both.
 */
#include "platform/DBEngineError.h"

#include <gtest/gtest.h>

namespace ordwell {
namespace {

struct MessageCase {
    const char* name;
    std::uint16_t code;
    std::vector<std::string> lines;
    std::string message;
};

void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

class EngineErrorMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(EngineErrorMessage, JoinsTheEnginesLines)
{
    const MessageCase& c = GetParam();
    const EDBEngineError error(c.code, c.lines);
    EXPECT_EQ(error.Message(), c.message);
    EXPECT_EQ(error.ErrorCode(), c.code);
}

// Empty lines and repeats are dropped, the first occurrence keeps its place, and a newline joins
// the rest: six lines in the second row shrink to two. When no text remains, the code stands in as
// four lower-case hex digits, so 0x0012 reads $0012 with its leading zeros.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineErrorMessage,
    testing::Values(
        MessageCase {"DescriptionThenContext", 0x2301, {"Corrupt table/index header.", "File: /data/a.db"},
                     "Corrupt table/index header.\nFile: /data/a.db"},
        MessageCase {"EmptyLinesAndRepeatsLeftOut", 0x2803,
                     {"", "Table is busy.", "", "File: /data/a.db", "Table is busy.", "File: /data/a.db"},
                     "Table is busy.\nFile: /data/a.db"},
        MessageCase {"NoTextAtAll", 0x2a04, {}, "BDE error $2a04"},
        MessageCase {"OnlyEmptyLines", 0x0012, {"", ""}, "BDE error $0012"},
        MessageCase {"StartFailure", 0x2108, {EngineStartFailureText(0x2108)},
                     "An error occurred while attempting to initialize the Borland Database Engine (error $2108)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
