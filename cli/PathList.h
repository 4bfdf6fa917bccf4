#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ordwell::cli {

// The PATH that stands for the paths given on standard input.
inline constexpr std::string_view kPathsFromInput = "-";

// The most that standard input may hold for them: far more than the paths of
// any data tree, far less than what /dev/zero would give.
inline constexpr std::size_t kPathListLimit = 64 * 1024 * 1024;

// The paths of a list as find and xargs hand them over: one a line, where a
// line may end in CR LF, or each ended by a NUL byte, for names that hold a
// line end. Empty entries are left out.
std::vector<std::string> SplitPathList(std::string_view list, bool nulSeparated);

// The paths with "-" replaced by those that standard input lists, read once
// however often "-" is named. Throws std::runtime_error when standard input
// holds more than kPathListLimit bytes, os::Error when it cannot be read.
std::vector<std::string> WithPathsFromInput(const std::vector<std::string>& paths, bool nulSeparated);

}  // namespace ordwell::cli
