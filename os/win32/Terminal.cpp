#include "os/Terminal.h"

#include "os/Interrupts.h"
#include "os/win32/Interrupts.h"
#include "os/win32/Utf16.h"

#include <algorithm>
#include <windows.h>

namespace ordwell::os {
namespace {

// How long to wait for an interruption before asking the console again when
// it said it had input but holds none, as Wine's console does.
constexpr DWORD kPauseMs = 50;

HANDLE Standard(StandardStream stream)
{
    switch (stream) {
    case StandardStream::Input: return GetStdHandle(STD_INPUT_HANDLE);
    case StandardStream::Output: return GetStdHandle(STD_OUTPUT_HANDLE);
    case StandardStream::Error: break;
    }
    return GetStdHandle(STD_ERROR_HANDLE);
}

// The console's input, read key by key while it lives: no echo, no line
// editing, Ctrl-C still handled by the system. The mode it found is set back
// however the reading ends.
class KeyInput {
public:
    KeyInput()
        : handle_(CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr))
    {
        if (handle_ == INVALID_HANDLE_VALUE)
            return;
        saved_ = GetConsoleMode(handle_, &before_);
        // Without ENABLE_EXTENDED_FLAGS the quick-edit setting stays as it is.
        if (saved_)
            SetConsoleMode(handle_, ENABLE_PROCESSED_INPUT);
    }
    ~KeyInput()
    {
        if (saved_)
            SetConsoleMode(handle_, before_);
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    KeyInput(const KeyInput&) = delete;
    KeyInput& operator=(const KeyInput&) = delete;

    // The characters typed up to the Enter key, as the console gives them;
    // nothing when the console cannot be read or an interruption is
    // requested.
    std::optional<std::wstring> Line() const
    {
        if (!saved_)
            return std::nullopt;
        std::wstring line;
        for (;;) {
            INPUT_RECORD record {};
            if (!NextRecord(record))
                return std::nullopt;
            const std::optional<wchar_t> typed = Typed(record);
            if (!typed)
                continue;
            // A key held down comes once with its count of repeats.
            for (WORD n = 0; n < std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1); ++n) {
                if (*typed == L'\r' || *typed == L'\n')
                    return line;
                if (*typed == L'\b')
                    EraseLast(line);
                else
                    line += *typed;
            }
        }
    }

private:
    // Waits for the next input record or an interruption; false when the
    // interruption came first or the console failed.
    bool NextRecord(INPUT_RECORD& record) const
    {
        const HANDLE waits[] = {handle_, win32::InterruptEvent()};
        for (;;) {
            if (InterruptRequested())
                return false;
            DWORD pending = 0;
            if (!GetNumberOfConsoleInputEvents(handle_, &pending))
                return false;
            if (pending > 0)
                break;
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_FAILED)
                return false;
            if (GetNumberOfConsoleInputEvents(handle_, &pending) && pending == 0)
                WaitForSingleObject(waits[1], kPauseMs);
        }
        DWORD got = 0;
        return ReadConsoleInputW(handle_, &record, 1, &got) && got == 1;
    }

    // The character a record types: a key pressed, or the Alt key let go
    // after a character was composed on the number pad.
    static std::optional<wchar_t> Typed(const INPUT_RECORD& record)
    {
        if (record.EventType != KEY_EVENT)
            return std::nullopt;
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        if (key.uChar.UnicodeChar == 0 || !(key.bKeyDown || key.wVirtualKeyCode == VK_MENU))
            return std::nullopt;
        return key.uChar.UnicodeChar;
    }

    static void EraseLast(std::wstring& line)
    {
        if (line.empty())
            return;
        const bool pair = line.size() >= 2 && IS_LOW_SURROGATE(line.back()) && IS_HIGH_SURROGATE(line[line.size() - 2]);
        line.resize(line.size() - (pair ? 2 : 1));
    }

    HANDLE handle_;
    DWORD before_ = 0;
    bool saved_ = false;
};

}  // namespace

bool IsTerminal(StandardStream stream)
{
    DWORD mode = 0;
    return GetConsoleMode(Standard(stream), &mode) != 0;
}

bool TerminalTakesEscapes(StandardStream stream)
{
    DWORD mode = 0;
    return GetConsoleMode(Standard(stream), &mode) != 0 && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::optional<int> TerminalColumns(StandardStream stream)
{
    CONSOLE_SCREEN_BUFFER_INFO screen {};
    if (!GetConsoleScreenBufferInfo(Standard(stream), &screen))
        return std::nullopt;
    const int columns = screen.srWindow.Right - screen.srWindow.Left + 1;
    if (columns <= 0)
        return std::nullopt;
    return columns;
}

std::optional<std::string> ReadLineWithoutEcho(const std::string& prompt, std::ostream& terminal)
{
    const KeyInput keys;
    terminal << prompt << std::flush;
    const std::optional<std::wstring> line = keys.Line();
    if (!line)
        return std::nullopt;
    // The line end that the console did not echo either.
    terminal << '\n' << std::flush;
    return win32::InAnsiCodePage(*line);
}

std::string TypedBytes(std::u16string_view text)
{
    std::wstring wide;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool paired = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (paired) {
            wide += static_cast<wchar_t>(c);
            wide += static_cast<wchar_t>(text[++i]);
        } else if (c < 0xD800 || c > 0xDFFF) {
            wide += static_cast<wchar_t>(c);
        }
    }
    return win32::InAnsiCodePage(wide);
}

}  // namespace ordwell::os
