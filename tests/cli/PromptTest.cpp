#include "tests/cli/CliTesting.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// The password prompt, driven through a pseudo-terminal as a person at a
// terminal would answer it.
namespace ordwell {
namespace {

constexpr char kPromptEnd[] = "(empty to skip): ";
constexpr char kWrongPassword[] = "wrong-Secret-9";
// Long enough for any machine; reached only when the program hangs.
constexpr int kPatienceMs = 60000;

class Prompt : public testing::Test {
protected:
    void SetUp() override { Start("xterm"); }
    void TearDown() override { close(terminal_); }

    // The check of the folder on a terminal of this kind (TERM), or of none
    // said.
    void Start(const char* kind)
    {
        test::CopyFile(test::CorpusDir() / "paradoxdriver" / "encrypt" / "encrypted.db", folder_.File("encrypted.db"));
        child_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            if (kind)
                setenv("TERM", kind, 1);
            else
                unsetenv("TERM");
            const std::string program = test::BuiltCli();
            execl(program.c_str(), "ordwell-cli", "check", folder_.Path().c_str(), nullptr);
            _exit(127);
        }
    }

    // What the program wrote until the text appeared, or until it ended.
    std::string ReadUntil(const std::string& text)
    {
        for (;;) {
            if (!text.empty() && screen_.find(text, shown_) != std::string::npos)
                break;
            pollfd readable {terminal_, POLLIN, 0};
            if (poll(&readable, 1, kPatienceMs) != 1) {
                ADD_FAILURE() << "no more output after: " << screen_;
                break;
            }
            char buffer[512];
            const ssize_t got = read(terminal_, buffer, sizeof buffer);
            if (got <= 0)  // EIO once the program has gone
                break;
            screen_.append(buffer, static_cast<std::size_t>(got));
        }
        const std::string part = screen_.substr(shown_);
        shown_ = screen_.size();
        return part;
    }

    bool Echoes() const
    {
        termios settings {};
        EXPECT_EQ(tcgetattr(terminal_, &settings), 0);
        return (settings.c_lflag & ECHO) != 0;
    }

    void Type(const std::string& text) const
    {
        ASSERT_EQ(write(terminal_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Its exit status; -1 when it had to be killed after waiting too long.
    int ExitCode() const
    {
        int status = 0;
        for (int waited = 0; waitpid(child_, &status, WNOHANG) == 0; waited += 10) {
            if (waited >= kPatienceMs) {
                kill(child_, SIGKILL);
                waitpid(child_, &status, 0);
                return -1;
            }
            usleep(10000);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    test::ScratchDir folder_;
    int terminal_ = -1;
    pid_t child_ = -1;
    std::string screen_;
    std::size_t shown_ = 0;
};

TEST_F(Prompt, AsksWithoutEchoUntilThePasswordIsRightAndNeverShowsIt)
{
    // The progress line comes first, and is taken away for the prompt.
    EXPECT_TRUE(ReadUntil(kPromptEnd).ends_with("[0/1] " + folder_.File("encrypted.db") + "\r\x1b[KPassword for "
                                                + folder_.File("encrypted.db") + " " + kPromptEnd));
    EXPECT_FALSE(Echoes());
    Type(std::string(kWrongPassword) + "\n");
    EXPECT_TRUE(ReadUntil(kPromptEnd).ends_with("\r\nWrong password for " + folder_.File("encrypted.db")
                                                + "\r\nPassword for " + folder_.File("encrypted.db") + " "
                                                + kPromptEnd));
    EXPECT_FALSE(Echoes());
    Type("123\n");
    const std::string rest = ReadUntil("");

    EXPECT_EQ(ExitCode(), 0);
    EXPECT_NE(rest.find(folder_.File("encrypted.db") + ": ok (counter 4, last 4, highest 4)"), std::string::npos)
        << rest;
    EXPECT_EQ(screen_.find(kWrongPassword), std::string::npos);
    EXPECT_EQ(screen_.find(": 123"), std::string::npos);
    EXPECT_TRUE(Echoes());
}

// Asked three times at most; the table is then left for its password.
TEST_F(Prompt, ThreeWrongPasswordsLeaveTheTableNeedingOne)
{
    const std::string wrong = "Wrong password for " + folder_.File("encrypted.db") + "\r\n";
    for (int asked = 0; asked < 3; ++asked) {
        const std::string told = ReadUntil(kPromptEnd);
        EXPECT_EQ(told.find(wrong) != std::string::npos, asked > 0) << told;
        Type(std::string(kWrongPassword) + "\n");
    }
    const std::string rest = ReadUntil("");

    EXPECT_EQ(ExitCode(), 4);
    EXPECT_TRUE(rest.starts_with("\r\n" + wrong)) << rest;
    const std::string table = folder_.File("encrypted.db");
    EXPECT_NE(rest.find("\n" + table + ": needs a password: Insufficient table rights for operation.; File: " + table
                        + "; none of the 3 passwords given is right for this table: give the right one with "
                          "--password-file, or run on a terminal to be asked for it\r\n"),
              std::string::npos)
        << rest;
    EXPECT_EQ(rest.find("Password for"), std::string::npos) << rest;
    EXPECT_EQ(screen_.find(kWrongPassword), std::string::npos);
}

TEST_F(Prompt, AnEmptyAnswerSkipsTheTable)
{
    ReadUntil(kPromptEnd);
    Type("\n");
    const std::string rest = ReadUntil("");

    EXPECT_EQ(ExitCode(), 4);
    EXPECT_NE(rest.find(folder_.File("encrypted.db") + ": needs a password: "), std::string::npos) << rest;
    EXPECT_EQ(rest.find("Wrong password"), std::string::npos) << rest;
}

TEST_F(Prompt, CtrlCGivesUpTheTableAndEndsTheRunWithEchoBack)
{
    ReadUntil(kPromptEnd);
    Type("\x03");  // the terminal's interrupt character
    const std::string rest = ReadUntil("");

    EXPECT_EQ(ExitCode(), 32);
    EXPECT_NE(rest.find("0 tables.\r\nInterrupted"), std::string::npos) << rest;
    EXPECT_TRUE(Echoes());
}

struct TerminalCase {
    const char* name;
    const char* kind;  // TERM; none set when null
    bool escapes;      // the progress line is taken away by an escape sequence, else by blanks
};

void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.name; }

class ProgressLine : public Prompt, public testing::WithParamInterface<TerminalCase> {
protected:
    void SetUp() override { Start(GetParam().kind); }
};

// Only a terminal of a known kind is sent escape sequences.
TEST_P(ProgressLine, MakesWayForThePromptAsTheTerminalCan)
{
    const std::string line = "[0/1] " + folder_.File("encrypted.db");
    const std::string erased = GetParam().escapes ? "\r\x1b[K" : "\r" + std::string(line.size(), ' ') + "\r";

    const std::string told = ReadUntil(kPromptEnd);
    Type("\n");
    ReadUntil("");

    EXPECT_TRUE(told.ends_with(line + erased + "Password for " + folder_.File("encrypted.db") + " " + kPromptEnd))
        << told;
    EXPECT_EQ(ExitCode(), 4);
    EXPECT_EQ(screen_.find('\x1b') != std::string::npos, GetParam().escapes) << screen_;
}

INSTANTIATE_TEST_SUITE_P(Terminal, ProgressLine,
                         testing::Values(TerminalCase {"OfAKnownKind", "xterm", true},
                                         TerminalCase {"Dumb", "dumb", false},
                                         TerminalCase {"OfNoKindSaid", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
