#pragma once

#include <optional>
#include <string>

namespace ordwell::os {

enum class StandardStream { Input, Output, Error };

bool IsTerminal(StandardStream stream);

// The terminal's width in columns; nothing when the stream is no terminal or
// the terminal does not say.
std::optional<int> TerminalColumns(StandardStream stream);

// One line typed at the terminal on standard input, without its line end,
// with echo off while it is typed and put back after. Nothing at the end of
// input, or when an interruption is requested while it waits.
std::optional<std::string> ReadLineWithoutEcho();

}  // namespace ordwell::os
