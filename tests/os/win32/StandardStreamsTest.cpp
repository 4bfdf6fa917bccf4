#include "os/StandardStreams.h"

#include <gtest/gtest.h>

#include <windows.h>

// Standard error on a console: UTF-8 shown as the characters it encodes, with
// the escape sequences of the progress line acted on. Wine's console keeps
// the characters but draws no escape sequences, so those are left to a run on
// Windows; files and pipes, which get the bytes as they are, are compared with
// the Linux program's output elsewhere.
namespace ordwell::os {
namespace {

// The characters on the screen's line above the cursor.
std::wstring LineAboveCursor(HANDLE screen, SHORT length)
{
    CONSOLE_SCREEN_BUFFER_INFO info {};
    EXPECT_TRUE(GetConsoleScreenBufferInfo(screen, &info));
    std::wstring line(static_cast<std::size_t>(length), L'\0');
    DWORD read = 0;
    EXPECT_TRUE(ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(length),
                                            {0, static_cast<SHORT>(info.dwCursorPosition.Y - 1)}, &read));
    line.resize(read);
    return line;
}

TEST(StandardErrorOnAConsole, ShowsTheCharactersOfUtf8ThatCameInPieces)
{
    // The stream takes the handle at its first use, which is this one.
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(screen, INVALID_HANDLE_VALUE) << "no console";
    ASSERT_TRUE(SetStdHandle(STD_ERROR_HANDLE, screen));

    // A character cut between two writes, one that is no UTF-8, a pair.
    StandardError() << "Pre\xC3";
    StandardError() << "\xA7o \xE9 \xF0\x9D\x84\x9E\n";

    EXPECT_EQ(LineAboveCursor(screen, 10), L"Pre\u00E7o \xFFFD \xD834\xDD1E");
    DWORD mode = 0;
    EXPECT_TRUE(GetConsoleMode(screen, &mode));
    EXPECT_NE(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
}

}  // namespace
}  // namespace ordwell::os
