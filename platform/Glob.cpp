#include "platform/Glob.h"

#include "os/AsciiCase.h"

#include <cstddef>
#include <optional>

namespace ordwell {
namespace {

// Folded, and unsigned so that a range orders bytes past 0x7F above the rest.
unsigned char Folded(char c)
{
    return static_cast<unsigned char>(os::AsciiLower(c));
}

// Whether the byte is in the set that opens at the pattern's "[", and where the
// set ends; nothing when no "]" closes it, and the "[" then stands for itself.
std::optional<bool> InSet(std::string_view pattern, std::size_t& at, char c)
{
    std::size_t i = at + 1;
    const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negated)
        ++i;
    bool found = false;
    // A "]" first in the set is one of its members.
    for (bool first = true; i < pattern.size() && (first || pattern[i] != ']'); first = false) {
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            found = found || (Folded(c) >= Folded(pattern[i]) && Folded(c) <= Folded(pattern[i + 2]));
            i += 3;
        } else {
            found = found || Folded(c) == Folded(pattern[i]);
            ++i;
        }
    }
    if (i >= pattern.size())
        return std::nullopt;
    at = i + 1;
    return found != negated;
}

}  // namespace

bool GlobMatches(std::string_view pattern, std::string_view text)
{
    // The classic backtracking match: on a mismatch, let the last "*" take
    // one more byte. Linear in practice, never exponential.
    std::size_t p = 0;
    std::size_t t = 0;
    std::optional<std::size_t> starP;
    std::size_t starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starT = t;
            continue;
        }
        if (p < pattern.size()) {
            std::size_t next = p;
            std::optional<bool> matched;
            if (pattern[p] == '[')
                matched = InSet(pattern, next, text[t]);
            if (!matched) {
                next = p + 1;
                matched = pattern[p] == '?' || Folded(pattern[p]) == Folded(text[t]);
            }
            if (*matched) {
                p = next;
                ++t;
                continue;
            }
        }
        if (!starP)
            return false;
        p = *starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace ordwell
