#include "os/Terminal.h"

#include <gtest/gtest.h>

#include <streambuf>
#include <windows.h>

// The password prompt's reading of the console, fed with key records as the
// keyboard gives them.
namespace ordwell::os {
namespace {

INPUT_RECORD Key(wchar_t c, BOOL down = TRUE, WORD repeats = 1, WORD virtualKey = 0)
{
    INPUT_RECORD key {};
    key.EventType = KEY_EVENT;
    key.Event.KeyEvent.bKeyDown = down;
    key.Event.KeyEvent.wRepeatCount = repeats;
    key.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    key.Event.KeyEvent.uChar.UnicodeChar = c;
    return key;
}

const INPUT_RECORD kEnter = Key(L'\r', TRUE, 1, VK_RETURN);

struct KeysCase {
    const char* name;
    std::vector<INPUT_RECORD> keys;
    std::string line;  // in Windows-1252, the ANSI code page Wine is given
};

void PrintTo(const KeysCase& c, std::ostream* out) { *out << c.name; }

// The prompt's terminal: keeps what is written, and the console's input mode
// as it was when the prompt came.
class Terminal : public std::streambuf {
public:
    explicit Terminal(HANDLE console) : console_(console) {}

    std::string text;
    DWORD modeAtPrompt = 0;

protected:
    int_type overflow(int_type c) override
    {
        if (text.empty())
            GetConsoleMode(console_, &modeAtPrompt);
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            text += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }

private:
    HANDLE console_;
};

class TypedKeys : public testing::TestWithParam<KeysCase> {
protected:
    void SetUp() override
    {
        console_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(console_, INVALID_HANDLE_VALUE) << "no console";
        ASSERT_TRUE(GetConsoleMode(console_, &modeBefore_));
        FlushConsoleInputBuffer(console_);
    }
    void TearDown() override
    {
        FlushConsoleInputBuffer(console_);
        CloseHandle(console_);
    }

    // The characters of the key records still unread; the console may hold
    // records that type nothing too.
    std::wstring KeysLeft() const
    {
        std::wstring keys;
        DWORD pending = 0;
        for (GetNumberOfConsoleInputEvents(console_, &pending); pending > 0; --pending) {
            INPUT_RECORD record {};
            DWORD got = 0;
            if (ReadConsoleInputW(console_, &record, 1, &got) && got == 1 && record.EventType == KEY_EVENT
                && record.Event.KeyEvent.uChar.UnicodeChar != 0)
                keys += record.Event.KeyEvent.uChar.UnicodeChar;
        }
        return keys;
    }

    HANDLE console_ = INVALID_HANDLE_VALUE;
    DWORD modeBefore_ = 0;
};

TEST_P(TypedKeys, GiveTheLineUpToEnterWithoutEcho)
{
    ASSERT_EQ(GetACP(), 1252u) << "the expected bytes are Windows-1252's";
    std::vector<INPUT_RECORD> keys = GetParam().keys;
    keys.push_back(Key(L'q'));  // typed ahead, for whatever reads next
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(console_, keys.data(), static_cast<DWORD>(keys.size()), &written));
    Terminal terminal(console_);
    std::ostream out(&terminal);

    const std::optional<std::string> line = ReadLineWithoutEcho("Password: ", out);

    EXPECT_EQ(line, GetParam().line);
    EXPECT_EQ(terminal.text, "Password: \n");
    EXPECT_EQ(terminal.modeAtPrompt & (ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT), 0u);
    DWORD mode = 0;
    EXPECT_TRUE(GetConsoleMode(console_, &mode));
    EXPECT_EQ(mode, modeBefore_);
    EXPECT_EQ(KeysLeft(), L"q");
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, TypedKeys,
    testing::Values(KeysCase {"Letters", {Key(L'a'), Key(L'b'), kEnter}, "ab"},
                    KeysCase {"NothingButEnter", {kEnter}, ""},
                    KeysCase {"BackspaceTakesTheLastCharacter", {Key(L'a'), Key(L'b'), Key(L'\b'), Key(L'c'), kEnter},
                              "ac"},
                    KeysCase {"BackspaceTakesBothHalvesOfAPair",
                              {Key(L'x'), Key(L'\xD834'), Key(L'\xDD1E'), Key(L'\b'), kEnter}, "x"},
                    KeysCase {"ReleasedKeysTypeNothing", {Key(L'a', FALSE), Key(L'b'), kEnter}, "b"},
                    KeysCase {"HeldKeyRepeats", {Key(L'z', TRUE, 3), kEnter}, "zzz"},
                    // Alt and digits on the number pad: the character comes
                    // as Alt is let go.
                    KeysCase {"ComposedOnTheNumberPad", {Key(L'\xF1', FALSE, 1, VK_MENU), kEnter}, "\xF1"},
                    KeysCase {"InTheAnsiCodePage", {Key(L'\xE9'), Key(L'\x20AC'), kEnter}, "\xE9\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell::os
