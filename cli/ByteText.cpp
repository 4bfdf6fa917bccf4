#include "cli/ByteText.h"

#include "os/Utf8.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace ordwell::cli {
namespace {

// Calls onChar(codePoint, bytes) for each well-formed UTF-8 sequence and
// onByte(byte) for each byte that is not part of one: overlong forms,
// surrogates and values past U+10FFFF count as not UTF-8.
template <typename OnChar, typename OnByte>
void Decode(std::string_view bytes, OnChar onChar, OnByte onByte)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> code = os::DecodeUtf8(bytes, at);
        if (!code || (*code >= 0xD800 && *code <= 0xDFFF)) {
            onByte(static_cast<unsigned char>(bytes[start]));
            at = start + 1;
            continue;
        }
        onChar(*code, bytes.substr(start, at - start));
    }
}

enum class Quote { Plain, Escaped };

// Which bytes are printable ASCII but for a backslash, and for a quote where
// the form escapes it.
constexpr std::array<bool, 256> PlainBytes(Quote quote)
{
    std::array<bool, 256> plain {};
    for (unsigned c = 0x20; c <= 0x7E; ++c)
        plain[c] = c != '\\' && (c != '"' || quote == Quote::Plain);
    return plain;
}

// Text of plain bytes only is shown as it is, by far the common case.
bool PlainAscii(std::string_view bytes, Quote quote = Quote::Plain)
{
    static constexpr std::array<bool, 256> kPlain = PlainBytes(Quote::Plain);
    static constexpr std::array<bool, 256> kPlainWithQuotes = PlainBytes(Quote::Escaped);
    const std::array<bool, 256>& plain = quote == Quote::Plain ? kPlain : kPlainWithQuotes;
    for (const char c : bytes)
        if (!plain[static_cast<unsigned char>(c)])
            return false;
    return true;
}

std::string Hex(const char* format, unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool IsC1Control(char32_t code)
{
    return code >= 0x80 && code <= 0x9F;
}

// Characters that a terminal acts on instead of showing them, the C0 and C1
// controls and DEL, and those that show nothing but can make a line read
// differently from what it says.
bool ActsOnTerminal(char32_t code)
{
    return code < 0x20 || code == 0x7F || IsC1Control(code) || os::IsInvisibleFormat(code);
}

// \uXXXX, as a surrogate pair past the first plane.
void AppendJsonEscape(std::string& json, char32_t code)
{
    if (code < 0x10000) {
        json += Hex("\\u%04x", code);
        return;
    }
    json += Hex("\\u%04x", 0xD800 + ((code - 0x10000) >> 10));
    json += Hex("\\u%04x", 0xDC00 + ((code - 0x10000) & 0x3FF));
}

}  // namespace

bool IsUtf8(std::string_view bytes)
{
    bool valid = true;
    Decode(bytes, [](char32_t, std::string_view) {}, [&](unsigned char) { valid = false; });
    return valid;
}

void AppendTerminalText(std::string& text, std::string_view bytes)
{
    if (PlainAscii(bytes)) {
        text += bytes;
        return;
    }
    Decode(
        bytes,
        [&](char32_t code, std::string_view sequence) {
            if (code == '\\')
                text += "\\\\";
            else if (ActsOnTerminal(code))
                os::AppendHexBytes(text, sequence);
            else
                text += sequence;
        },
        [&](unsigned char byte) { text += Hex("\\x%02X", byte); });
}

std::string TerminalText(std::string_view bytes)
{
    std::string text;
    AppendTerminalText(text, bytes);
    return text;
}

void AppendJsonString(std::string& json, std::string_view bytes)
{
    json += '"';
    if (PlainAscii(bytes, Quote::Escaped)) {
        json += bytes;
        json += '"';
        return;
    }
    Decode(
        bytes,
        [&](char32_t code, std::string_view sequence) {
            switch (code) {
            case '"': json += "\\\""; break;
            case '\\': json += "\\\\"; break;
            case '\n': json += "\\n"; break;
            case '\t': json += "\\t"; break;
            default:
                if (ActsOnTerminal(code))
                    AppendJsonEscape(json, code);
                else
                    json += sequence;
            }
        },
        [&](unsigned char) { json += "\xEF\xBF\xBD"; });
    json += '"';
}

std::string JsonString(std::string_view bytes)
{
    std::string json;
    AppendJsonString(json, bytes);
    return json;
}

std::string Base64(std::string_view bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2)
            group |= static_cast<unsigned char>(bytes[i + 2]);
        text += kDigits[group >> 18 & 63];
        text += kDigits[group >> 12 & 63];
        text += left > 1 ? kDigits[group >> 6 & 63] : '=';
        text += left > 2 ? kDigits[group & 63] : '=';
    }
    return text;
}

void AppendJsonBytesMember(std::string& member, std::string_view key, std::string_view bytes)
{
    member += ",\"";
    member += key;
    member += "\":";
    AppendJsonString(member, bytes);
    if (!IsUtf8(bytes))
        member += ",\"" + std::string(key) + "_base64\":\"" + Base64(bytes) + '"';
}

std::string JsonBytesMember(std::string_view key, std::string_view bytes)
{
    std::string member;
    AppendJsonBytesMember(member, key, bytes);
    return member;
}

void AppendTsvCell(std::string& row, std::string_view bytes)
{
    if (bytes.empty())
        return;
    if (PlainAscii(bytes)) {
        row += bytes;
        return;
    }
    Decode(
        bytes,
        [&](char32_t code, std::string_view sequence) {
            switch (code) {
            case '\\': row += "\\\\"; break;
            case '\t': row += "\\t"; break;
            case '\n': row += "\\n"; break;
            case '\r': row += "\\r"; break;
            default:
                if (ActsOnTerminal(code))
                    os::AppendHexBytes(row, sequence);
                else
                    row += sequence;
            }
        },
        // A byte that is not UTF-8 is a C1 control to a terminal that takes
        // single bytes; the rest stay as they are.
        [&](unsigned char byte) {
            if (IsC1Control(byte))
                row += Hex("\\x%02X", byte);
            else
                row += static_cast<char>(byte);
        });
}

}  // namespace ordwell::cli
