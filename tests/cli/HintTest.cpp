/*
 * Prepares folders that make the built program fail in a known way, runs it, and checks the last
 * line of the message shown to the user. Nearly all of it is data: a row's setUp lays out the
 * folder, and one parameterised test runs the command, picks the JSON line for t.db and compares
 * result, last line and encryption. What setUp returns outlives the run, so a lock can be held
 * meanwhile. Snapshots before and after show that the failed run changed nothing. The engine's
 * start failure has a test of its own, with a copy of the program placed where no engine lies.
 */
#include "tests/cli/CliTesting.h"
#include "tests/support/HeldFile.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <sys/stat.h>

// Each failure a user can meet ends in a line that says what to do next,
// after the system's or the engine's own words.
namespace ordwell {
namespace {

namespace fs = std::filesystem;

// Rows are filled by position, and the last two members have defaults, so a row may stop after
// lastLine. One that needs other arguments must write encrypted first, as UnlistableFolderGiven
// does with false.
struct HintCase {
    const char* name;
    const char* command;
    // Lays out the folder, from which t.db is the table of interest; may
    // return what must stay alive during the run.
    std::function<std::shared_ptr<void>(const test::ScratchDir&)> setUp;
    std::string result;
    std::string lastLine;  // a regular expression
    // The test compares the JSON value with true, so null counts as false here.
    bool encrypted = false;
    // After the command and the format; "<folder>" stands for the folder.
    std::vector<std::string> arguments = {"-r", "<folder>"};
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name in place
// of the struct's bytes.
void PrintTo(const HintCase& c, std::ostream* out) { *out << c.name; }

class Hint : public testing::TestWithParam<HintCase> {};

TEST_P(Hint, FollowsTheMessage)
{
    const HintCase& c = GetParam();
    test::ScratchDir folder;
    // Keep this named until the end of the test: for BusyNamesItsHolder it owns the HeldFile,
    // which would otherwise be destroyed before the program starts.
    const std::shared_ptr<void> kept = c.setUp(folder);
    // Taken after setUp, so that what setUp wrote belongs to the state that must stay.
    const auto before = test::TakeSnapshot(folder.Path());

    std::vector<std::string> arguments {c.command, "--format", "json"};
    for (const std::string& argument : c.arguments)
        arguments.push_back(std::regex_replace(argument, std::regex("<folder>"), folder.Path().native()));

    const test::CliRun run = test::RunCli(arguments, test::BuiltCli(), test::WithoutReadOverride);

    const nlohmann::json line = test::LineOf(test::JsonLines(run.out), folder.File("t.db"));
    EXPECT_EQ(line["result"], c.result);
    const std::string message = line["message"];
    // For a message of one line rfind gives npos, and npos + 1 wraps to 0, so the whole message is
    // taken. For "a\nb" it gives 1, and the text from 2 on is "b".
    const std::string last = message.substr(message.rfind('\n') + 1);
    EXPECT_TRUE(std::regex_match(last, std::regex(c.lastLine))) << message;
    EXPECT_EQ(line["encrypted"] == true, c.encrypted);
    EXPECT_EQ(test::TakeSnapshot(folder.Path()), before);
}

// The table's counter is 0 while its last record holds 3988, so repair has something to write.
// There is nothing to keep alive, hence the null pointer.
std::shared_ptr<void> StaleTable(const test::ScratchDir& folder)
{
    test::CopyFile(test::CorpusDir() / "broken" / "zakazky_counter-0" / "zakazky.db", folder.File("t.db"));
    return nullptr;
}

// t.db, encrypted with the password 123, and a password file pw beside it,
// which is no table.
std::function<std::shared_ptr<void>(const test::ScratchDir&)> EncryptedTable(std::string passwords)
{
    // The lambda runs after EncryptedTable has returned, so it holds its own copy of the
    // passwords.
    return [passwords](const test::ScratchDir& folder) {
        test::CopyFile(test::CorpusDir() / "paradoxdriver" / "encrypt" / "encrypted.db", folder.File("t.db"));
        // The program reads one password a line: "wrong\nworse\n" is reported as 2 passwords. The
        // case with an empty pw does not pass --password-file at all.
        test::WriteAll(folder.File("pw"), test::Bytes(passwords.begin(), passwords.end()));
        return std::shared_ptr<void>();
    };
}

// The folder itself bears the name t.db, so the test's lookup of t.db finds the folder's line.
std::shared_ptr<void> UnlistableFolder(const test::ScratchDir& folder)
{
    fs::create_directory(folder.Path() / "t.db");
    fs::permissions(folder.Path() / "t.db", fs::perms::none);
    return nullptr;
}

// The lambda at the end makes each case's name part of the test's name, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Failures, Hint,
    testing::Values(
        HintCase {"BusyNamesItsHolder", "check",
                  [](const test::ScratchDir& folder) {
                      StaleTable(folder);
                      // The test's own process is the holder, which is why the expected line names
                      // OwnCommand(). As a shared_ptr<void> the pointer still destroys a HeldFile
                      // properly.
                      return std::make_shared<test::HeldFile>(folder.File("t.db"), test::HeldFile::Hold::WriteLock);
                  },
                  "error",
                  "held by pid [0-9]+ \\(" + test::OwnCommand()
                      + "\\): close the programs that use the table, here or on other computers, then run again"},
        HintCase {"EncryptedWithoutPassword", "check", EncryptedTable(""), "needs-password",
                  "give its password with --password-file, or run on a terminal to be asked for it", true},
        HintCase {"EncryptedWithAWrongPassword", "check", EncryptedTable("wrong\n"), "needs-password",
                  "the password given is wrong for this table: give the right one with --password-file, or run on a "
                  "terminal to be asked for it",
                  true, {"--password-file", "<folder>/pw", "-r", "<folder>"}},
        HintCase {"EncryptedWithWrongPasswords", "check", EncryptedTable("wrong\nworse\n"), "needs-password",
                  "none of the 2 passwords given is right for this table: give the right one with --password-file, "
                  "or run on a terminal to be asked for it",
                  true, {"--password-file", "<folder>/pw", "-r", "<folder>"}},
        HintCase {"Damaged", "check",
                  [](const test::ScratchDir& folder) {
                      test::WriteAll(folder.File("t.db"), test::Pattern(100));
                      return std::shared_ptr<void>();
                  },
                  "error", "restore it from a backup, or rebuild it with your Paradox application"},
        HintCase {"ReadOnlyFile", "repair",
                  [](const test::ScratchDir& folder) {
                      StaleTable(folder);
                      // This replaces the whole mode with 0440: the stale counter can still be
                      // read, and only the write is refused. That gives "not-repaired", where a
                      // file that cannot be read gives "error".
                      fs::permissions(folder.Path() / "t.db", fs::perms::owner_read | fs::perms::group_read);
                      return std::shared_ptr<void>();
                  },
                  "not-repaired",
                  "let this user write the file, or remount its file system read-write, then run again"},
        HintCase {"UnreadableFile", "check",
                  [](const test::ScratchDir& folder) {
                      StaleTable(folder);
                      fs::permissions(folder.Path() / "t.db", fs::perms::none);
                      return std::shared_ptr<void>();
                  },
                  "error", "let this user read the file and enter its folder, then run again"},
        // Repair reads the table before it would write it.
        HintCase {"UnreadableFileToRepair", "repair",
                  [](const test::ScratchDir& folder) {
                      StaleTable(folder);
                      fs::permissions(folder.Path() / "t.db", fs::perms::none);
                      return std::shared_ptr<void>();
                  },
                  "error", "let this user read the file and enter its folder, then run again"},
        // The folder's line goes by its path, which t.db stands for here.
        HintCase {"UnlistableFolder", "check", UnlistableFolder, "error",
                  "let this user read and enter the folder, or leave it out with --exclude"},
        // Given by its path, where --exclude has nothing to leave out.
        HintCase {"UnlistableFolderGiven", "check", UnlistableFolder, "error",
                  "let this user read and enter the folder, then run again", false, {"<folder>/t.db"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The engine's start failure says which files were looked for.
TEST(EngineHint, NamesTheFilesLookedFor)
{
    test::ScratchDir installed;
    test::ScratchDir folder;
    StaleTable(folder);
    fs::create_directory(installed.Path() / "bin");
    const std::string program = installed.File("bin/ordwell-cli");
    // Only the program is copied, so both places it looks in, its own folder and lib/ordwell
    // beside bin, lie in the scratch folder and hold no engine.
    fs::copy_file(test::BuiltCli(), program);

    const test::CliRun run = test::RunCli({"check", folder.Path().native()}, program);

    EXPECT_EQ(run.exitCode, 8);
    // Compared whole, so the order counts too: the folder of the program comes first, then
    // lib/ordwell.
    EXPECT_EQ(run.err, "ordwell-cli: An error occurred while attempting to initialize the Borland Database Engine "
                       "(error $2108); the engine was looked for as "
                           + installed.File("bin/libordwell-engine.so") + " and "
                           + installed.File("lib/ordwell/libordwell-engine.so")
                           + ": install Ordwell again, or put the engine there\n");
}

}  // namespace
}  // namespace ordwell
