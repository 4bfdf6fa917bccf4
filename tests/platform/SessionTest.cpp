/*
 * Tests how a Session finds, loads and starts the engine library. The work happens at a table's
 * first open, not when the Session is built, so each test sets up folders, makes a Session and a
 * TTable, and only then reads a value through LastAutoInc. Success is the value 3 from a copied
 * corpus table; failure is a refusal with code 0x2108 or 0x2109 and its text. The scratch folder
 * is declared first so that it outlives the session and table using it.
 */
#include "engine/EngineApi.h"
#include "platform/DBEngineError.h"
#include "platform/Session.h"
#include "platform/Table.h"
#include "tests/engine/EngineTesting.h"
#include "tests/support/LastAutoInc.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace ordwell {
namespace {

// Copies the whole fields folder into the scratch folder and returns the path of long.db there, so
// the tests open the copy and not the corpus itself.
std::string CorpusCopy(const test::ScratchDir& dir)
{
    test::CopyFolder(test::CorpusDir() / "paradoxdriver/fields", dir.Path() / "tables");
    return test::PathText(dir.Path() / "tables" / "long.db");
}

std::string EmptyFolder(const test::ScratchDir& dir, const std::string& name)
{
    std::filesystem::create_directory(dir.Path() / name);
    return test::PathText(dir.Path() / name);
}

// The file has the library's name but holds only pattern bytes, so the search finds it and the
// loading fails.
std::string FolderWithBrokenLibrary(const test::ScratchDir& dir)
{
    const std::string folder = EmptyFolder(dir, "broken");
    test::WriteAll(folder + "/" + ORDWELL_ENGINE_LIBRARY, test::Pattern(4096));
    return folder;
}

// The engine of another build, which this build must not use: see
// OtherEngine.cpp.
std::string OtherEngineFolder(const std::string& difference)
{
    return std::string(ORDWELL_OTHER_ENGINES) + "/" + difference;
}

// Where the session looks for the engine, in order, and what the first open
// then gives: the table's value, or the start failure's code.
struct StartCase {
    const char* name;
    // A function rather than a ready list, because the folders lie in a scratch folder that exists
    // only once the test runs.
    std::function<std::vector<std::string>(const test::ScratchDir&)> folders;
    std::uint16_t failure;  // 0: the table opens
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class EngineStart : public testing::TestWithParam<StartCase> {};

TEST_P(EngineStart, UsesTheFirstFolderHoldingTheLibrary)
{
    const StartCase& c = GetParam();
    test::ScratchDir dir;
    const std::string path = CorpusCopy(dir);
    // Built outside RefusalOf: bad folders must not make the constructor throw, only the open that
    // follows.
    Session session(c.folders(dir));
    TTable table(session);

    if (c.failure == 0) {
        EXPECT_EQ(test::LastAutoInc(table, path), 3);
        return;
    }
    EXPECT_EQ(test::RefusalOf([&] { test::LastAutoInc(table, path); }),
              (test::Refusal {c.failure, EngineStartFailureText(c.failure)}));
    // A refused open must leave the table closed.
    EXPECT_FALSE(table.Active());
}

// Code 0x2108 means that no folder holds the library, 0x2109 that one was found but cannot be
// used. The search stops at the first folder with a file of that name, so a broken library there
// gives 0x2109 even though a good one comes second. The engines of other builds load but differ in
// version or in one struct size, and each must be refused with 0x2109 before its session is
// started.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineStart,
    testing::Values(
        StartCase {"NoFolderHoldsIt", [](const auto& dir) { return std::vector {EmptyFolder(dir, "empty")}; }, 0x2108},
        StartCase {"ItCannotBeLoaded", [](const auto& dir) { return std::vector {FolderWithBrokenLibrary(dir)}; },
                   0x2109},
        StartCase {"SecondFolderHoldsIt",
                   [](const auto& dir) { return std::vector {EmptyFolder(dir, "empty"), test::BuiltEngineFolder()}; },
                   0},
        StartCase {"FirstFolderWinsEvenWhenBroken",
                   [](const auto& dir) { return std::vector {FolderWithBrokenLibrary(dir), test::BuiltEngineFolder()}; },
                   0x2109},
        StartCase {"ItIsOfAnotherVersion", [](const auto&) { return std::vector {OtherEngineFolder("other_version")}; },
                   0x2109},
        StartCase {"ItsFunctionTableHasAnotherSize",
                   [](const auto&) { return std::vector {OtherEngineFolder("grown_api")}; }, 0x2109},
        StartCase {"ItsFieldDescriptionHasAnotherSize",
                   [](const auto&) { return std::vector {OtherEngineFolder("grown_field_desc")}; }, 0x2109},
        StartCase {"ItsTableDescriptionHasAnotherSize",
                   [](const auto&) { return std::vector {OtherEngineFolder("grown_table_info")}; }, 0x2109},
        StartCase {"ItsIndexCheckHasAnotherSize",
                   [](const auto&) { return std::vector {OtherEngineFolder("grown_index_check")}; }, 0x2109},
        StartCase {"ItsIndexBuildHasAnotherSize",
                   [](const auto&) { return std::vector {OtherEngineFolder("grown_index_build")}; }, 0x2109}),
    [](const auto& info) { return std::string(info.param.name); });

// The same session and table serve both opens, which shows that neither remembers the failure: the
// folder is searched again once the library has been copied into it.
TEST(EngineStart, AFailedStartIsTriedAgainAtTheNextOpen)
{
    test::ScratchDir dir;
    const std::string path = CorpusCopy(dir);
    const std::string folder = EmptyFolder(dir, "lib");
    Session session({folder});
    TTable table(session);
    EXPECT_THROW(test::LastAutoInc(table, path), EDBEngineError);

    std::filesystem::copy_file(test::BuiltEngineFolder() + "/" + ORDWELL_ENGINE_LIBRARY, folder + "/" + ORDWELL_ENGINE_LIBRARY);
    EXPECT_EQ(test::LastAutoInc(table, path), 3);
}

// The current folder is where a planted library would wait: never looked in.
TEST(EngineStart, ALibraryInTheCurrentFolderIsNeverLoaded)
{
    test::ScratchDir dir;
    const std::string path = CorpusCopy(dir);
    const std::string planted = EmptyFolder(dir, "planted");
    std::filesystem::copy_file(test::BuiltEngineFolder() + "/" + ORDWELL_ENGINE_LIBRARY,
                               planted + "/" + ORDWELL_ENGINE_LIBRARY);
    const auto previous = std::filesystem::current_path();
    // The current folder belongs to the whole process. The refusal is therefore stored first and
    // the old folder restored before anything is compared, so that later tests start where they
    // expect.
    std::filesystem::current_path(planted);
    Session session({EmptyFolder(dir, "empty")});
    TTable table(session);

    const test::Refusal refusal = test::RefusalOf([&] { test::LastAutoInc(table, path); });

    std::filesystem::current_path(previous);
    EXPECT_EQ(refusal, (test::Refusal {0x2108, EngineStartFailureText(0x2108)}));
}

// Where the program cannot know its own folder it has none to look in.
TEST(EngineStart, WithoutAnyFolderSaysThatTheProgramsOwnIsUnknown)
{
    test::ScratchDir dir;
    const std::string path = CorpusCopy(dir);
    Session session({});
    TTable table(session);

    // Same code as for a library that is not found, but a second line gives the reason, so the
    // text is spelled out here instead of taken from EngineStartFailureText.
    EXPECT_EQ(test::RefusalOf([&] { test::LastAutoInc(table, path); }),
              (test::Refusal {0x2108, "An error occurred while attempting to initialize the Borland Database Engine "
                                      "(error $2108)\nThe program's own folder could not be found."}));
}

// A TTable made without a session uses the default one, so this passes only if the engine library
// lies in the test program's own folder.
TEST(EngineStart, TheDefaultSessionFindsTheLibraryBesideTheProgram)
{
    test::ScratchDir dir;
    TTable table;
    EXPECT_EQ(test::LastAutoInc(table, CorpusCopy(dir)), 3);
}

}  // namespace
}  // namespace ordwell
