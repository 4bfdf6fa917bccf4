#pragma once

#include <string>
#include <string_view>

// Paths and field names are raw bytes from the system or the table, not
// always UTF-8. Each output form shows them in a way that loses nothing.
namespace ordwell::cli {

bool IsUtf8(std::string_view bytes);

// For a terminal: control characters, bytes that are not UTF-8 and the C1
// controls as \xHH, a backslash as \\, so that no name can move the cursor or
// change the terminal, and the bytes can still be told apart.
std::string TerminalText(std::string_view bytes);

// A JSON string literal, quotes included. Bytes that are not UTF-8 become
// U+FFFD; IsUtf8 says when the literal is not the exact name.
std::string JsonString(std::string_view bytes);

std::string Base64(std::string_view bytes);

// A TSV cell: the bytes as they are but for a backslash, tab, line feed and
// carriage return, written \\, \t, \n and \r.
std::string TsvCell(std::string_view bytes);

}  // namespace ordwell::cli
