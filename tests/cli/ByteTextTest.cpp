#include "cli/ByteText.h"

#include <gtest/gtest.h>

// Which bytes count as UTF-8, and how each form shows the rest: nothing that
// a terminal would act on comes through raw, and the bytes can still be told
// apart.
namespace ordwell::cli {
namespace {

struct BytesCase {
    const char* name;
    std::string bytes;
    bool utf8;
    std::string shown;  // on a terminal
    std::string cell;   // in TSV
    std::string json;   // the JSON literal
};

void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.name; }

class ByteText : public testing::TestWithParam<BytesCase> {};

TEST_P(ByteText, TellsUtf8AndEscapesWhatATerminalWouldActOnInEachForm)
{
    const BytesCase& c = GetParam();
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8);
    EXPECT_EQ(TerminalText(c.bytes), c.shown);
    // A cell is added to the row built so far.
    std::string row = "before\t";
    AppendTsvCell(row, c.bytes);
    EXPECT_EQ(row, "before\t" + c.cell);
    EXPECT_EQ(JsonString(c.bytes), c.json);
}

// U+FFFD, for a byte that is not UTF-8 in JSON.
#define REPLACED "\xEF\xBF\xBD"

INSTANTIATE_TEST_SUITE_P(
    Table, ByteText,
    testing::Values(
        BytesCase {"Ascii", "table.db", true, "table.db", "table.db", "\"table.db\""},
        BytesCase {"Backslash", "a\\b", true, "a\\\\b", "a\\\\b", "\"a\\\\b\""},
        BytesCase {"TabAndLineBreak", "a\tb\r\n", true, "a\\x09b\\x0D\\x0A", "a\\tb\\r\\n", "\"a\\tb\\u000d\\n\""},
        BytesCase {"Escape", "\x1b[31m", true, "\\x1B[31m", "\\x1B[31m", "\"\\u001b[31m\""},
        BytesCase {"Delete", "a\x7f", true, "a\\x7F", "a\\x7F", "\"a\\u007f\""},
        BytesCase {"TwoBytes", "Pre\xC3\xA7os", true, "Pre\xC3\xA7os", "Pre\xC3\xA7os", "\"Pre\xC3\xA7os\""},
        BytesCase {"FourBytes", "\xF0\x9D\x84\x9E", true, "\xF0\x9D\x84\x9E", "\xF0\x9D\x84\x9E",
                   "\"\xF0\x9D\x84\x9E\""},
        // CSI: "2J" after it clears the screen.
        BytesCase {"C1Control", "\xC2\x9B" "2J", true, "\\xC2\\x9B2J", "\\xC2\\x9B2J", "\"\\u009b2J\""},
        BytesCase {"LastC1Control", "\xC2\x9F", true, "\\xC2\\x9F", "\\xC2\\x9F", "\"\\u009f\""},
        BytesCase {"NoBreakSpace", "\xC2\xA0", true, "\xC2\xA0", "\xC2\xA0", "\"\xC2\xA0\""},
        BytesCase {"C1ByteAlone", "\x9B" "2J", false, "\\x9B2J", "\\x9B2J", "\"" REPLACED "2J\""},
        // Characters that show nothing of themselves: each can make one name
        // read as another.
        BytesCase {"RightToLeftOverride", "a\xE2\x80\xAE" "bd.exe", true, "a\\xE2\\x80\\xAEbd.exe",
                   "a\\xE2\\x80\\xAEbd.exe", "\"a\\u202ebd.exe\""},
        BytesCase {"LeftToRightEmbedding", "\xE2\x80\xAA", true, "\\xE2\\x80\\xAA", "\\xE2\\x80\\xAA",
                   "\"\\u202a\""},
        BytesCase {"LeftToRightIsolate", "\xE2\x81\xA6", true, "\\xE2\\x81\\xA6", "\\xE2\\x81\\xA6",
                   "\"\\u2066\""},
        BytesCase {"PopDirectionalIsolate", "\xE2\x81\xA9", true, "\\xE2\\x81\\xA9", "\\xE2\\x81\\xA9",
                   "\"\\u2069\""},
        BytesCase {"LeftToRightMark", "a\xE2\x80\x8E", true, "a\\xE2\\x80\\x8E", "a\\xE2\\x80\\x8E",
                   "\"a\\u200e\""},
        BytesCase {"RightToLeftMark", "\xE2\x80\x8F" "b", true, "\\xE2\\x80\\x8Fb", "\\xE2\\x80\\x8Fb",
                   "\"\\u200fb\""},
        BytesCase {"ArabicLetterMark", "\xD8\x9C", true, "\\xD8\\x9C", "\\xD8\\x9C", "\"\\u061c\""},
        BytesCase {"LineSeparator", "a\xE2\x80\xA8" "b", true, "a\\xE2\\x80\\xA8b", "a\\xE2\\x80\\xA8b",
                   "\"a\\u2028b\""},
        BytesCase {"ParagraphSeparator", "\xE2\x80\xA9", true, "\\xE2\\x80\\xA9", "\\xE2\\x80\\xA9",
                   "\"\\u2029\""},
        BytesCase {"ZeroWidthSpace", "a\xE2\x80\x8B.db", true, "a\\xE2\\x80\\x8B.db", "a\\xE2\\x80\\x8B.db",
                   "\"a\\u200b.db\""},
        BytesCase {"SoftHyphen", "a\xC2\xAD" "b", true, "a\\xC2\\xADb", "a\\xC2\\xADb", "\"a\\u00adb\""},
        BytesCase {"ByteOrderMark", "\xEF\xBB\xBF" "a", true, "\\xEF\\xBB\\xBFa", "\\xEF\\xBB\\xBFa",
                   "\"\\ufeffa\""},
        // Past the first plane JSON needs a surrogate pair.
        BytesCase {"TagLetter", "a\xF3\xA0\x81\xA1", true, "a\\xF3\\xA0\\x81\\xA1", "a\\xF3\\xA0\\x81\\xA1",
                   "\"a\\udb40\\udc61\""},
        // Visible neighbours of those stay as they are.
        BytesCase {"EnDash", "\xE2\x80\x93", true, "\xE2\x80\x93", "\xE2\x80\x93", "\"\xE2\x80\x93\""},
        BytesCase {"ArabicNumberSign", "\xD8\x80", true, "\xD8\x80", "\xD8\x80", "\"\xD8\x80\""},
        BytesCase {"NarrowNoBreakSpace", "\xE2\x80\xAF", true, "\xE2\x80\xAF", "\xE2\x80\xAF", "\"\xE2\x80\xAF\""},
        BytesCase {"Latin1", "caf\xE9", false, "caf\\xE9", "caf\xE9", "\"caf" REPLACED "\""},
        BytesCase {"CutShort", "a\xE2\x82", false, "a\\xE2\\x82", "a\xE2\\x82", "\"a" REPLACED REPLACED "\""},
        BytesCase {"Overlong", "\xC0\xAF", false, "\\xC0\\xAF", "\xC0\xAF", "\"" REPLACED REPLACED "\""},
        BytesCase {"Surrogate", "\xED\xA0\xB4", false, "\\xED\\xA0\\xB4", "\xED\xA0\xB4",
                   "\"" REPLACED REPLACED REPLACED "\""},
        BytesCase {"BeyondUnicode", "\xF4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80", "\xF4\\x90\\x80\\x80",
                   "\"" REPLACED REPLACED REPLACED REPLACED "\""},
        BytesCase {"LastCharacter", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF",
                   "\"\xF4\x8F\xBF\xBF\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell::cli
