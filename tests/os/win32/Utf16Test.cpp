/*
 * Checks the conversions between Windows' UTF-16 names and the byte strings the program holds.
 * Four table-driven suites share one shape: a case struct, a printer for it, a fixture and a list
 * of rows. Narrow and Wide must undo each other even for names that are no valid UTF-16, while
 * Wide must throw on bytes that no such name gives. WideForDisplay takes the same kinds of bad
 * bytes and still yields text, and UnfinishedSequence says how many bytes at the end of a piece
 * must wait for the next.
 */
#include "os/Error.h"
#include "os/win32/Utf16.h"

#include <gtest/gtest.h>

namespace ordwell::os::win32 {
namespace {

// A name as Windows holds it and as the program holds it.
struct NameCase {
    const char* name;
    std::wstring utf16;
    std::string utf8;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside its struct; a
// failure then shows the row's name instead of raw bytes.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class BothWays : public testing::TestWithParam<NameCase> {};

TEST_P(BothWays, EveryWindowsNameHasExactlyOneFormInside)
{
    // Both directions are checked on the same row, so each row is a full round trip and no two
    // forms can stand for one name.
    EXPECT_EQ(Narrow(GetParam().utf16), GetParam().utf8);
    EXPECT_EQ(Wide(GetParam().utf8), GetParam().utf16);
}

// A proper pair becomes one four-byte character: D834 DD1E is U+1D11E, bytes F0 9D 84 9E. A
// surrogate without its partner is encoded alone in three bytes, so D834 gives ED A0 B4. Strict
// UTF-8 forbids that form, but without it such a file name could not be carried and turned back.
INSTANTIATE_TEST_SUITE_P(
    Names, BothWays,
    testing::Values(NameCase {"Ascii", L"table.db", "table.db"},
                    NameCase {"TwoBytes", L"Pre\u00E7os.db", "Pre\xC3\xA7os.db"},
                    NameCase {"ThreeBytes", L"\u20AC\u8868.db", "\xE2\x82\xAC\xE8\xA1\xA8.db"},
                    NameCase {"SurrogatePair", L"\xD834\xDD1E.db", "\xF0\x9D\x84\x9E.db"},
                    NameCase {"LoneHighSurrogate", L"a\xD834.db", "a\xED\xA0\xB4.db"},
                    NameCase {"LoneLowSurrogate", L"\xDD1E", "\xED\xB4\x9E"},
                    NameCase {"PairInTheWrongOrder", L"\xDD1E\xD834", "\xED\xB4\x9E\xED\xA0\xB4"},
                    NameCase {"HighSurrogateAtTheEnd", L"x\xD834", "x\xED\xA0\xB4"},
                    NameCase {"LastCharacter", L"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class NoWindowsName : public testing::TestWithParam<BadCase> {};

TEST_P(NoWindowsName, IsRefusedAsAFileThatCannotExist)
{
    try {
        Wide(GetParam().bytes);
        // Reached only if Wide returned normally; an exception of another type would fail the test
        // too.
        FAIL() << "made a Windows name of bytes that are no UTF-8";
    } catch (const Error& error) {
        EXPECT_EQ(error.Kind(), ErrorKind::NotFound);
    }
}

// Each row breaks UTF-8 in its own way. E7 calls for two continuation bytes but an "o" follows, C0
// AF spells "/" in two bytes where one is enough, and F4 90 80 80 works out to 0x110000, one past
// the last code point.
INSTANTIATE_TEST_SUITE_P(Bytes, NoWindowsName,
                         testing::Values(BadCase {"Latin1", "Pre\xE7os.db"}, BadCase {"CutShort", "a\xE2\x82"},
                                         BadCase {"Overlong", "\xC0\xAF"}, BadCase {"BeyondUnicode", "\xF4\x90\x80\x80"},
                                         BadCase {"NoLeadByte", "\x80"}, BadCase {"NeverInUtf8", "\xFF"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Text for the console, which shows what it can of any bytes.
struct DisplayCase {
    const char* name;
    std::string bytes;
    std::wstring shown;
};

void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class ForDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(ForDisplay, ShowsEachByteThatBeginsNoCharacterAsAReplacement)
{
    EXPECT_EQ(WideForDisplay(GetParam().bytes), GetParam().shown);
}

// A broken sequence gives one U+FFFD for each byte, so E2 82 before "z" shows two. Some literals
// are split in two because a hex escape swallows every hex digit after it: the "e" of "exe" would
// otherwise join \xAE.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ForDisplay,
    testing::Values(DisplayCase {"Utf8", "Pre\xC3\xA7o \xE2\x82\xAC", L"Pre\u00E7o \u20AC"},
                    DisplayCase {"Latin1", "Pre\xE7o", L"Pre\xFFFDo"},
                    DisplayCase {"CutShortInTheMiddle", "a\xE2\x82z", L"a\xFFFD\xFFFDz"},
                    DisplayCase {"LoneSurrogateOfAWindowsName", "a\xED\xA0\xB4", L"a\xD834"},
                    // Characters that show nothing but change how a name reads, as the command line writes them.
                    DisplayCase {"RightToLeftOverride", "1-bidi-\xE2\x80\xAE" "exe.txt.db",
                                 L"1-bidi-\\xE2\\x80\\xAEexe.txt.db"},
                    DisplayCase {"MarksAndSeparator", "\xE2\x80\x8F" "a\xD8\x9C\xE2\x80\xA9",
                                 L"\\xE2\\x80\\x8Fa\\xD8\\x9C\\xE2\\x80\\xA9"},
                    DisplayCase {"HebrewLetters", "\xD7\x90\xD7\x91", L"\u05D0\u05D1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes that arrive in pieces: a character cut at the end of one piece waits
// for the rest.
struct PieceCase {
    const char* name;
    std::string bytes;
    // Count of bytes at the end to hold back; 0 means the piece can be converted whole.
    std::size_t unfinished;
};

void PrintTo(const PieceCase& c, std::ostream* out) { *out << c.name; }

class PieceEnd : public testing::TestWithParam<PieceCase> {};

TEST_P(PieceEnd, KeepsBackOnlyABeginningThatMoreBytesCanFinish)
{
    EXPECT_EQ(UnfinishedSequence(GetParam().bytes), GetParam().unfinished);
}

// E2 announces three bytes, so after "a" the bytes E2 82 give 2. Bytes that nothing later can
// complete, such as FF or continuations without a lead, must give 0, or they would be held back in
// vain.
INSTANTIATE_TEST_SUITE_P(
    Bytes, PieceEnd,
    testing::Values(PieceCase {"Nothing", "", 0}, PieceCase {"Ascii", "ab", 0},
                    PieceCase {"WholeCharacter", "a\xE2\x82\xAC", 0},
                    PieceCase {"TwoOfThree", "a\xE2\x82", 2}, PieceCase {"OneOfTwo", "a\xC3", 1},
                    PieceCase {"ThreeOfFour", "\xF0\x9D\x84", 3},
                    PieceCase {"ContinuationsWithoutLead", "a\x82\x82\x82\x82", 0},
                    PieceCase {"NeverInUtf8", "a\xFF", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell::os::win32
