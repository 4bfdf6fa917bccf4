/*
 * Converts text between UTF-8, UTF-16 and the ANSI code page. Wide and WideForDisplay share one
 * decoding loop and differ in what a bad byte does: the first throws, the second shows a
 * replacement character. Narrow goes the other way and refuses nothing. UnfinishedSequence lets a
 * writer that sends text in pieces hold back a character whose last bytes have yet to come.
 */
#include "os/win32/Utf16.h"

#include "os/Utf8.h"
#include "os/win32/LastError.h"

#include <algorithm>
#include <optional>
#include <windows.h>

namespace ordwell::os::win32 {
namespace {

static_assert(sizeof(wchar_t) == 2, "Windows names are UTF-16");

constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kPastSurrogates = 0xE000;
constexpr char32_t kFirstSupplementary = 0x10000;

bool IsHighSurrogate(char32_t unit)
{
    return unit >= kFirstHighSurrogate && unit < kFirstLowSurrogate;
}

bool IsLowSurrogate(char32_t unit)
{
    return unit >= kFirstLowSurrogate && unit < kPastSurrogates;
}

// The first byte carries the length and the top bits, each later one six bits more: U+20AC becomes
// E2 82 AC. Surrogates are not turned away but take the three-byte branch, which Narrow relies on.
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

void AppendUtf16(std::wstring& out, char32_t c)
{
    if (c < kFirstSupplementary) {
        out += static_cast<wchar_t>(c);
    } else {
        // Twenty bits are left once 0x10000 is taken off, ten for each half: U+1F600 leaves
        // 0xF600, which gives D83D and DE00.
        out += static_cast<wchar_t>(kFirstHighSurrogate + ((c - kFirstSupplementary) >> 10));
        out += static_cast<wchar_t>(kFirstLowSurrogate + ((c - kFirstSupplementary) & 0x3FF));
    }
}

// The UTF-16 form of the text; onBadByte(out) says what a byte that begins
// no sequence becomes.
template <typename OnBadByte>
std::wstring ToUtf16(std::string_view text, OnBadByte onBadByte)
{
    std::wstring wide;
    // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes.
    wide.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // A successful decode has to move the position itself, as the loop steps on only after a
        // bad byte.
        if (const std::optional<char32_t> c = DecodeUtf8(text, at)) {
            AppendUtf16(wide, *c);
        } else {
            onBadByte(wide);
            ++at;
        }
    }
    return wide;
}

}  // namespace

std::wstring Wide(std::string_view text)
{
    // The code becomes ErrorKind::NotFound, so callers can treat such a name like one that does
    // not exist.
    return ToUtf16(text, [](std::wstring&) { throw SystemError(ERROR_NO_UNICODE_TRANSLATION); });
}

std::wstring WideForDisplay(std::string_view text)
{
    return ToUtf16(WithInvisibleFormatShown(text), [](std::wstring& wide) { wide += L'\xFFFD'; });
}

std::size_t UnfinishedSequence(std::string_view text)
{
    // The last byte that is no continuation byte, within a sequence's reach.
    for (std::size_t back = 1; back <= std::min<std::size_t>(4, text.size()); ++back) {
        // For text ending in E2 82, the second step back finds E2, which starts three bytes: 3 >
        // 2, so 2 bytes are held back. Once AC has followed, 3 > 3 fails and the result is 0.
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) != 0x80)
            return Utf8SequenceLength(byte) > back ? back : 0;
    }
    // Empty text, or only continuation bytes within reach: no start is waiting for its rest.
    return 0;
}

std::string Narrow(std::wstring_view text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        // Joins the two halves and steps over the second: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(static_cast<char16_t>(text[i + 1])))
            c = kFirstSupplementary + ((c - kFirstHighSurrogate) << 10)
                + (static_cast<char16_t>(text[++i]) - kFirstLowSurrogate);
        AppendUtf8(narrow, c);  // an unpaired surrogate as its own three bytes
    }
    return narrow;
}

std::string InAnsiCodePage(std::wstring_view text)
{
    // WideCharToMultiByte treats a length of zero as an error.
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    // The first call has no buffer and only returns the size needed. As the length is given, no
    // terminator is counted or written.
    std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0,
                                                                    nullptr, nullptr)),
                      '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), length, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                        nullptr);
    return bytes;
}

}  // namespace ordwell::os::win32
