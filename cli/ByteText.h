#pragma once

#include <string>
#include <string_view>

// Paths and field names are raw bytes from the system or the table, not
// always UTF-8. Each output form shows them in a way that loses nothing. The
// Append forms add to a line being built, which then needs no text of its own.
namespace ordwell::cli {

bool IsUtf8(std::string_view bytes);

// For a terminal: control characters (C0, DEL and C1), the invisible format
// characters (os::IsInvisibleFormat) and bytes that are not UTF-8 as \xHH, a
// backslash as \\, so that no name can move the cursor, change the terminal or
// read differently from what it says, and the bytes can still be told apart.
std::string TerminalText(std::string_view bytes);
void AppendTerminalText(std::string& text, std::string_view bytes);

// A JSON string literal, quotes included. Control characters, C1 included,
// and the invisible format characters as \u escapes. Bytes that are not UTF-8 become U+FFFD; IsUtf8 says when the
// literal is not the exact name.
std::string JsonString(std::string_view bytes);
void AppendJsonString(std::string& json, std::string_view bytes);

std::string Base64(std::string_view bytes);

// A JSON member after another, ",\"key\":" and the JSON string, followed by
// ",\"key_base64\":" and the exact bytes where they are not UTF-8.
std::string JsonBytesMember(std::string_view key, std::string_view bytes);
void AppendJsonBytesMember(std::string& member, std::string_view key, std::string_view bytes);

// Adds a TSV cell to the row: the bytes as they are but for a backslash, tab, line feed and
// carriage return, written \\, \t, \n and \r, and what the text form writes as
// \xHH that a terminal would act on: the other control characters, the
// invisible format characters, and bytes 0x80 to 0x9F that are not part of UTF-8.
void AppendTsvCell(std::string& row, std::string_view bytes);

}  // namespace ordwell::cli
