#pragma once

#include <string_view>

namespace ordwell {

// Whether the text matches the shell pattern: "*" any run of bytes, "/"
// included, "?" any one byte, "[abc]", "[a-z]" and "[!abc]" one byte of a
// set or not of it. ASCII letters match in either case, as table names do.
// The one matcher of names: the file search's pattern and the command line's
// --exclude alike.
bool GlobMatches(std::string_view pattern, std::string_view text);

}  // namespace ordwell
