#include "os/win32/Utf16.h"

#include "os/win32/LastError.h"

#include <optional>
#include <windows.h>

namespace ordwell::os::win32 {
namespace {

static_assert(sizeof(wchar_t) == 2, "Windows names are UTF-16");

constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kPastSurrogates = 0xE000;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsHighSurrogate(char32_t unit)
{
    return unit >= kFirstHighSurrogate && unit < kFirstLowSurrogate;
}

bool IsLowSurrogate(char32_t unit)
{
    return unit >= kFirstLowSurrogate && unit < kPastSurrogates;
}

void AppendUtf8(std::string& out, char32_t c)
{
    const auto byte = [&](char32_t bits) { out += static_cast<char>(bits); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | c >> 6);
        byte(0x80 | (c & 0x3F));
    } else if (c < kFirstSupplementary) {
        byte(0xE0 | c >> 12);
        byte(0x80 | (c >> 6 & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | c >> 18);
        byte(0x80 | (c >> 12 & 0x3F));
        byte(0x80 | (c >> 6 & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

// The code point that starts at the offset, which then moves past it; nothing
// for a truncated, overlong or out-of-range sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 1;
    char32_t c = lead;
    char32_t lowest = 0;
    if (lead >= 0x80) {
        if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, lowest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, lowest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, lowest = kFirstSupplementary;
        } else {
            return std::nullopt;
        }
    }
    if (text.size() - at < length)
        return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80)
            return std::nullopt;
        c = c << 6 | (byte(at + k) & 0x3F);
    }
    if (c < lowest || c > kLastCodePoint)
        return std::nullopt;
    at += length;
    return c;
}

}  // namespace

std::wstring Wide(std::string_view text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = DecodeUtf8(text, at);
        if (!c)
            throw SystemError(ERROR_NO_UNICODE_TRANSLATION);
        if (*c < kFirstSupplementary) {
            wide += static_cast<wchar_t>(*c);
        } else {
            wide += static_cast<wchar_t>(kFirstHighSurrogate + ((*c - kFirstSupplementary) >> 10));
            wide += static_cast<wchar_t>(kFirstLowSurrogate + ((*c - kFirstSupplementary) & 0x3FF));
        }
    }
    return wide;
}

std::string Narrow(std::wstring_view text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(static_cast<char16_t>(text[i + 1])))
            c = kFirstSupplementary + ((c - kFirstHighSurrogate) << 10)
                + (static_cast<char16_t>(text[++i]) - kFirstLowSurrogate);
        AppendUtf8(narrow, c);  // an unpaired surrogate as its own three bytes
    }
    return narrow;
}

}  // namespace ordwell::os::win32
