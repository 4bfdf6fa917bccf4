/*
 * Each test runs the program on a scratch copy of one encrypted table, with its input from the
 * shared console and both its output streams in one pipe. The tests take turns with it: ReadUntil
 * waits for the prompt, then keys or a Ctrl-C answer it, and a last ReadUntil with empty text
 * takes the rest before ExitCode waits for the end. The console's mode outlives the program, so it
 * is saved before the start, compared at the end and put back in TearDown.
 */
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <windows.h>
// windows.h takes the name for its own copy call.
#undef CopyFile

// The password prompt of ordwell-cli.exe, answered in the console that this
// test shares with it, as a person at the keyboard would answer it.
namespace ordwell {
namespace {

constexpr char kPromptEnd[] = "(empty to skip): ";
constexpr char kWrongPassword[] = "wrong-Secret-9";
// Long enough for any machine; reached only when the program hangs.
constexpr auto kPatience = std::chrono::minutes(1);

// Ctrl-C goes to every process of the console, this test's too, which only
// lets it pass.
BOOL WINAPI LetPass(DWORD event)
{
    // TRUE stops the event here, before the default handler would end the test process; other
    // events go on to the next handler.
    return event == CTRL_C_EVENT;
}

class Prompt : public testing::Test {
protected:
    void SetUp() override
    {
        test::CopyFile(test::CorpusDir() / "paradoxdriver" / "encrypt" / "encrypted.db", folder_.File("encrypted.db"));
        // Static, so that the handler is added once for the whole process, however many tests run.
        // A handler function is not inherited, so the program still gets its own Ctrl-C.
        static const bool letting = SetConsoleCtrlHandler(LetPass, TRUE);
        ASSERT_TRUE(letting);
        SECURITY_ATTRIBUTES inherited {sizeof inherited, nullptr, TRUE};
        // CONIN$ is the console's input even when the test's own standard input is redirected.
        // Typing keys into it needs the write access.
        console_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(console_, INVALID_HANDLE_VALUE) << "no console";
        ASSERT_TRUE(GetConsoleMode(console_, &modeBefore_));
        HANDLE screenWrite = nullptr;
        ASSERT_TRUE(CreatePipe(&screen_, &screenWrite, &inherited, 0));
        SetHandleInformation(screen_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = console_;
        startup.hStdOutput = screenWrite;
        startup.hStdError = screenWrite;
        std::wstring command = L"\"" + std::filesystem::path(ORDWELL_BUILT_CLI).wstring() + L"\" check \""
                               + test::PathOf(given_).wstring() + L"\"";
        PROCESS_INFORMATION program {};
        // No new process group is asked for, so a Ctrl-C sent to group 0 reaches the program too.
        const bool started =
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &program);
        // The pipe breaks only when its last write handle is closed. With this copy open,
        // ReadUntil would not notice the program's end and would run into its time limit.
        CloseHandle(screenWrite);
        ASSERT_TRUE(started);
        CloseHandle(program.hThread);
        program_ = program.hProcess;
    }

    void TearDown() override
    {
        // Still set when ExitCode was not reached or gave up waiting.
        if (program_) {
            TerminateProcess(program_, 1);
            CloseHandle(program_);
        }
        if (screen_)
            CloseHandle(screen_);
        if (console_ != INVALID_HANDLE_VALUE) {
            SetConsoleMode(console_, modeBefore_);
            CloseHandle(console_);
        }
    }

    // What the program wrote until the text appeared, or until it ended.
    std::string ReadUntil(const std::string& text)
    {
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        // The search starts at shown_, so a second wait for the same prompt does not find the
        // first one again. Empty text matches nothing here and reads until the pipe breaks.
        while (text.empty() || screenText_.find(text, shown_) == std::string::npos) {
            DWORD ready = 0;
            // Peeking first keeps ReadFile from blocking on an empty pipe, where the time limit
            // could not be checked.
            if (!PeekNamedPipe(screen_, nullptr, 0, nullptr, &ready, nullptr))
                break;  // the program has gone
            if (ready == 0) {
                if (std::chrono::steady_clock::now() > giveUp) {
                    ADD_FAILURE() << "no more output after: " << screenText_;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            char buffer[512];
            DWORD got = 0;
            if (!ReadFile(screen_, buffer, sizeof buffer, &got, nullptr))
                break;
            screenText_.append(buffer, got);
        }
        const std::string part = screenText_.substr(shown_);
        shown_ = screenText_.size();
        return part;
    }

    // The mode belongs to the console, not to a handle, so this sees what the program has set.
    // Echoed keys would go to the console's screen and not into the pipe, so the output alone
    // cannot show them.
    bool Echoes() const
    {
        DWORD mode = 0;
        EXPECT_TRUE(GetConsoleMode(console_, &mode));
        return (mode & ENABLE_ECHO_INPUT) != 0;
    }

    DWORD Mode() const
    {
        DWORD mode = 0;
        EXPECT_TRUE(GetConsoleMode(console_, &mode));
        return mode;
    }

    // Each character as a key pressed, '\r' being the Enter key.
    void Type(const std::string& text) const
    {
        std::vector<INPUT_RECORD> keys;
        for (char c : text) {
            INPUT_RECORD key {};
            key.EventType = KEY_EVENT;
            key.Event.KeyEvent.bKeyDown = TRUE;
            key.Event.KeyEvent.wRepeatCount = 1;
            key.Event.KeyEvent.uChar.UnicodeChar = static_cast<unsigned char>(c);
            keys.push_back(key);
        }
        DWORD written = 0;
        ASSERT_TRUE(WriteConsoleInputW(console_, keys.data(), static_cast<DWORD>(keys.size()), &written));
    }

    // Its exit status; -1 when it had to be ended after waiting too long.
    int ExitCode()
    {
        const auto patience = std::chrono::duration_cast<std::chrono::milliseconds>(kPatience);
        if (WaitForSingleObject(program_, static_cast<DWORD>(patience.count())) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(program_, &code);
        CloseHandle(program_);
        // Keeps TearDown from closing the handle again.
        program_ = nullptr;
        return static_cast<int>(code);
    }

    test::ScratchDir folder_;
    // The folder as given, with '/': the program names the table the same way.
    const std::string given_ = folder_.Path().generic_string();
    const std::string table_ = given_ + "/encrypted.db";
    HANDLE console_ = INVALID_HANDLE_VALUE;
    DWORD modeBefore_ = 0;
    HANDLE screen_ = nullptr;
    HANDLE program_ = nullptr;
    std::string screenText_;
    // How much of screenText_ ReadUntil has already returned; the full text stays for the search
    // for the password.
    std::size_t shown_ = 0;
};

TEST_F(Prompt, AsksWithoutEchoUntilThePasswordIsRightAndNeverShowsIt)
{
    EXPECT_EQ(ReadUntil(kPromptEnd), "Password for " + table_ + " " + kPromptEnd);
    EXPECT_FALSE(Echoes());
    Type(std::string(kWrongPassword) + "\r");
    EXPECT_EQ(ReadUntil(kPromptEnd), "\nWrong password for " + table_ + "\nPassword for " + table_ + " " + kPromptEnd);
    EXPECT_FALSE(Echoes());
    Type("123\r");
    const std::string rest = ReadUntil("");

    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(rest, "\n" + table_ + ": ok (counter 4, last 4, highest 4)\n1 table: 1 ok.\n");
    EXPECT_EQ(screenText_.find(kWrongPassword), std::string::npos);
    EXPECT_EQ(Mode(), modeBefore_);
}

TEST_F(Prompt, CtrlCGivesUpTheTableAndEndsTheRunWithTheConsoleAsItWas)
{
    // The Ctrl-C must come while the program is asking, so the prompt is awaited first.
    ReadUntil(kPromptEnd);
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    const std::string rest = ReadUntil("");

    EXPECT_EQ(ExitCode(), 32);
    EXPECT_EQ(rest, "\n0 tables.\nInterrupted: the tables after these were not examined.\n");
    EXPECT_EQ(Mode(), modeBefore_);
}

}  // namespace
}  // namespace ordwell
