#include "tests/cli/CliTesting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <regex>

// What the program says and returns when it is asked for help, given a
// command line it does not take, or cannot do its work at all.
namespace ordwell {
namespace {

struct LineCase {
    const char* name;
    std::vector<std::string> arguments;  // "<folder>" stands for a folder with a stale table
    int exitCode;
    std::string out;  // a regular expression the whole output matches
    std::string err;  // the same for the error output
    bool withoutEngine = false;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class CommandLine : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, ExitsWithItsStatusAndTouchesNoTable)
{
    const LineCase& c = GetParam();
    test::ScratchDir folder;
    test::CopyFolder(test::CorpusDir() / "broken" / "zakazky_counter-0", folder.Path());
    const auto before = test::TakeSnapshot(folder.Path());
    test::ScratchDir installed;
    std::string program = test::BuiltCli();
    if (c.withoutEngine) {
        std::filesystem::create_directory(installed.Path() / "bin");
        program = installed.File("bin/ordwell-cli");
        std::filesystem::copy_file(test::BuiltCli(), program);
    }
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(argument == "<folder>" ? folder.Path().native() : argument);

    const test::CliRun run = test::RunCli(arguments, program);

    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(std::regex_match(run.out, std::regex(c.out))) << run.out;
    EXPECT_TRUE(std::regex_match(run.err, std::regex(c.err))) << run.err;
    EXPECT_EQ(test::TakeSnapshot(folder.Path()), before);
}

const std::string kTryHelp = "\nTry 'ordwell-cli --help' for more.\n";

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    testing::Values(
        LineCase {"Help", {"--help"}, 0, "Usage: ordwell-cli check [^]*See ordwell-cli\\(1\\)\\.\n", ""},
        LineCase {"HelpBeforeAnything", {"-h", "repair", "<folder>"}, 0, "Usage: [^]*", ""},
        LineCase {"Version", {"--version"}, 0, "ordwell-cli 1\\.0\\.0\\.0\n", ""},
        LineCase {"Nothing", {}, 16, "", "ordwell-cli: no command given: check or repair" + kTryHelp},
        LineCase {"UnknownCommand", {"fix", "<folder>"}, 16, "",
                  "ordwell-cli: unknown command 'fix': give check or repair" + kTryHelp},
        LineCase {"NoPath", {"repair"}, 16, "", "ordwell-cli: no folder or table given" + kTryHelp},
        LineCase {"UnknownOption", {"repair", "--force", "<folder>"}, 16, "",
                  "ordwell-cli: unknown option '--force'" + kTryHelp},
        LineCase {"UnknownLetter", {"repair", "-rz", "<folder>"}, 16, "",
                  "ordwell-cli: unknown option '-z'" + kTryHelp},
        LineCase {"UnknownFormat", {"check", "--format=xml", "<folder>"}, 16, "",
                  "ordwell-cli: unknown format 'xml': give text, json or tsv" + kTryHelp},
        LineCase {"ValueMissing", {"check", "<folder>", "--format"}, 16, "",
                  "ordwell-cli: option '--format' needs a value" + kTryHelp},
        LineCase {"ValueGivenToASwitch", {"check", "--quiet=yes", "<folder>"}, 16, "",
                  "ordwell-cli: option '--quiet' takes no value" + kTryHelp},
        // The password must not be echoed in the message either.
        LineCase {"PasswordOnTheCommandLine", {"repair", "--password", "s3cr3t", "<folder>"}, 16, "",
                  "ordwell-cli: passwords are not taken on the command line, where others can read them: use "
                  "--password-file or answer the prompt" + kTryHelp},
        LineCase {"PathMissing", {"repair", "<folder>", "/nonexistent/x"}, 8, "",
                  "ordwell-cli: /nonexistent/x: No such file or folder\n"},
        LineCase {"PasswordFileMissing", {"repair", "--password-file", "/nonexistent/p", "<folder>"}, 8, "",
                  "ordwell-cli: cannot read the password file /nonexistent/p: No such file or directory\n"},
        LineCase {"PasswordFileEndless", {"repair", "--password-file", "/dev/zero", "<folder>"}, 8, "",
                  "ordwell-cli: cannot read the password file /dev/zero: it holds more than 1 MiB\n"},
        LineCase {"EngineMissing",
                  {"repair", "<folder>"},
                  8,
                  "0 tables\\.\nStopped: An error occurred while attempting to initialize the Borland Database Engine "
                  "\\(error \\$2108\\); the engine was looked for as [^\n]*: install Ordwell again, or put the "
                  "engine there\n",
                  "ordwell-cli: An error occurred while attempting to initialize the Borland Database Engine "
                  "\\(error \\$2108\\); the engine was looked for as [^\n]*: install Ordwell again, or put the "
                  "engine there\n",
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
