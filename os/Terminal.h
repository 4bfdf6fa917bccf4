#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace ordwell::os {

enum class StandardStream { Input, Output, Error };

bool IsTerminal(StandardStream stream);

// Whether the terminal on the stream acts on escape sequences, such as the
// one that erases a line: a terminal of a known kind on POSIX (TERM is set,
// and not to "dumb"), a console that takes them on Windows.
bool TerminalTakesEscapes(StandardStream stream);

// The terminal's width in columns; nothing when the stream is no terminal or
// the terminal does not say.
std::optional<int> TerminalColumns(StandardStream stream);

// Writes the prompt to the terminal and reads one line typed at it on
// standard input, without its line end, with echo off from before the prompt
// until the line is read. Nothing at the end of input, or when an
// interruption is requested before or while it waits. On POSIX the line is
// the terminal's bytes. On Windows it is read from the console key by key and
// comes in the system's ANSI code page: the bytes that the Paradox programs
// which set table passwords got for the same keys.
std::optional<std::string> ReadLineWithoutEcho(const std::string& prompt, std::ostream& terminal);

// The bytes that ReadLineWithoutEcho gives for this text typed at it: UTF-8
// on POSIX (as a UTF-8 terminal sends it), the ANSI code page on Windows.
// Unpaired surrogates are left out.
std::string TypedBytes(std::u16string_view text);

}  // namespace ordwell::os
