#pragma once

#include <string>
#include <string_view>

namespace ordwell::os::win32 {

// Names are UTF-8 inside the program and UTF-16 at every system call. A
// Windows name may hold an unpaired surrogate, which UTF-8 cannot say: it
// travels as the three bytes UTF-8 would give a code point of its value (the
// generalised form known as WTF-8), so that every name Windows lists opens
// again exactly.

// Throws os::Error (NotFound) for bytes that are no such form: no file can
// have a name that was never a Windows name.
std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

// For showing text, not for names: as Wide, but each byte that begins no
// sequence becomes U+FFFD, and each invisible format character is written as
// the \xHH of its UTF-8 bytes (WithInvisibleFormatShown).
std::wstring WideForDisplay(std::string_view text);
// The bytes a program of the system's ANSI code page gets for these
// characters, as the Paradox programs that set table passwords were.
std::string InAnsiCodePage(std::wstring_view text);

// How many bytes at the end begin a sequence that the bytes to come may
// complete; 0 when the text ends at a whole one.
std::size_t UnfinishedSequence(std::string_view text);

}  // namespace ordwell::os::win32
