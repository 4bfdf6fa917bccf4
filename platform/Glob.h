#pragma once

#include <string_view>

namespace ordwell::cli {

// Whether the text matches the shell pattern: "*" any run of bytes, "/"
// included, "?" any one byte, "[abc]", "[a-z]" and "[!abc]" one byte of a
// set or not of it. Letters match in either case, as table names do.
bool GlobMatches(std::string_view pattern, std::string_view text);

}  // namespace ordwell::cli
