#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Names of tables and of the files beside them compare as Windows and the
// Paradox programs compare them: ASCII letters without regard to their case,
// every other byte as it is.
namespace ordwell::os {

constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The name with its ASCII letters in lower case: names that compare alike
// fold alike.
inline std::string AsciiFolded(std::string_view name)
{
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), AsciiLower);
    return folded;
}

// Whether the two names compare alike, without making either folded name.
constexpr bool FoldAlike(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace ordwell::os
