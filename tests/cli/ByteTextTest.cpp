#include "cli/ByteText.h"

#include <gtest/gtest.h>

// Which bytes count as UTF-8, and how a terminal is shown the rest.
namespace ordwell::cli {
namespace {

struct BytesCase {
    const char* name;
    std::string bytes;
    bool utf8;
    std::string shown;  // on a terminal
};

void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.name; }

class ByteText : public testing::TestWithParam<BytesCase> {};

TEST_P(ByteText, TellsUtf8AndEscapesTheRestForATerminal)
{
    EXPECT_EQ(IsUtf8(GetParam().bytes), GetParam().utf8);
    EXPECT_EQ(TerminalText(GetParam().bytes), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ByteText,
    testing::Values(BytesCase {"Ascii", "table.db", true, "table.db"},
                    BytesCase {"Backslash", "a\\b", true, "a\\\\b"},
                    BytesCase {"Escape", "\x1b[31m", true, "\\x1B[31m"},
                    BytesCase {"Delete", "a\x7f", true, "a\\x7F"},
                    BytesCase {"TwoBytes", "Pre\xC3\xA7os", true, "Pre\xC3\xA7os"},
                    BytesCase {"FourBytes", "\xF0\x9D\x84\x9E", true, "\xF0\x9D\x84\x9E"},
                    BytesCase {"C1Control", "\xC2\x9B" "2J", true, "\\xC2\\x9B2J"},
                    BytesCase {"Latin1", "caf\xE9", false, "caf\\xE9"},
                    BytesCase {"CutShort", "a\xE2\x82", false, "a\\xE2\\x82"},
                    BytesCase {"Overlong", "\xC0\xAF", false, "\\xC0\\xAF"},
                    BytesCase {"Surrogate", "\xED\xA0\xB4", false, "\\xED\\xA0\\xB4"},
                    BytesCase {"BeyondUnicode", "\xF4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"},
                    BytesCase {"LastCharacter", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell::cli
