/*
 * Tests GlobMatches with one table of pattern, text and expected answer. The pattern must cover
 * the whole text, letter case is ignored throughout, and a star runs across folder separators as
 * across other characters.
 */
#include "platform/Glob.h"

#include <gtest/gtest.h>

// The patterns of --exclude, as a shell reads them, but for letter case, and
// the file search's pattern of tables.
namespace ordwell {
namespace {

struct GlobCase {
    const char* name;
    const char* pattern;
    const char* text;
    bool matches;
};

void PrintTo(const GlobCase& c, std::ostream* out) { *out << c.name; }

class Glob : public testing::TestWithParam<GlobCase> {};

TEST_P(Glob, MatchesAsTheShellWouldInEitherCase)
{
    const GlobCase& c = GetParam();
    // Pattern and text are added to the failure, since the comparison alone would print just two
    // truth values.
    EXPECT_EQ(GlobMatches(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}

// StarsBacktrack needs a star that can grow after a first try fails: in "xaxbxbxc" the last star
// takes "xbx" to reach the final "c", and without that "c" no split works. In "a.b.db" the star
// must likewise pass the first dot. A "]" right after the opening bracket belongs to the set, so
// "[]x]" holds "]" and "x", while a bracket that is never closed stands for itself. "*.db" needs
// at least the three characters of its ending: ".db" matches with an empty star, "db" and "adb" do
// not.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Glob,
    testing::Values(GlobCase {"Literal", "Thumbs.db", "Thumbs.db", true},
                    GlobCase {"LiteralInAnotherCase", "thumbs.db", "THUMBS.DB", true},
                    GlobCase {"LiteralLonger", "Thumbs.db", "Thumbs.db2", false},
                    GlobCase {"LiteralShorter", "Thumbs.db", "humbs.db", false},
                    GlobCase {"StarAlone", "*", "anything/at/all", true},
                    GlobCase {"StarMatchesNothing", "a*b", "ab", true},
                    GlobCase {"StarCrossesFolders", "old/*", "old/2019/t.db", true},
                    GlobCase {"StarAtTheEnd", "*.bak.db", "x.db", false},
                    GlobCase {"StarsBacktrack", "*a*b*c", "xaxbxbxc", true},
                    GlobCase {"StarsBacktrackAndFail", "*a*b*c", "xaxbxbx", false},
                    GlobCase {"QuestionOneByte", "t?.db", "t1.db", true},
                    GlobCase {"QuestionNotNone", "t?.db", "t.db", false},
                    GlobCase {"Set", "[abc].db", "B.db", true},
                    GlobCase {"SetMisses", "[abc].db", "d.db", false},
                    GlobCase {"Range", "t[0-9].db", "t7.db", true},
                    GlobCase {"RangeMisses", "t[0-9].db", "tx.db", false},
                    GlobCase {"NegatedSet", "[!a]*", "b.db", true},
                    GlobCase {"NegatedSetMisses", "[!a]*", "a.db", false},
                    GlobCase {"BracketFirstInSet", "[]x]", "]", true},
                    GlobCase {"UnclosedBracketIsItself", "[ab", "[ab", true},
                    GlobCase {"EmptyPattern", "", "", true},
                    GlobCase {"EmptyPatternMissesText", "", "a", false},
                    GlobCase {"TableEndingInAnyCase", "*.db", "CUSTOMER.DB", true},
                    GlobCase {"TableEndingAlone", "*.db", ".db", true},
                    GlobCase {"TableSecondExtension", "*.db", "a.b.db", true},
                    GlobCase {"ShorterThanTheTableEnding", "*.db", "db", false},
                    GlobCase {"TableEndingWithoutItsDot", "*.db", "adb", false},
                    GlobCase {"MoreAfterTheTableEnding", "*.db", "a.dbx", false},
                    GlobCase {"StarAloneEmptyName", "*", "", true},
                    GlobCase {"QuestionMarkInAnyCase", "?.db", "x.DB", true},
                    GlobCase {"QuestionMarkNotTwo", "?.db", "xy.db", false},
                    GlobCase {"StarInTheMiddle", "a*.db", "ab.db", true},
                    GlobCase {"StarAndQuestionMark", "*.d?", "a.dx", true},
                    GlobCase {"NoWildcardOtherName", "u.db", "t.db", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
