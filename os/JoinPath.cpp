/*
 * Joins and splits paths purely as text, without asking whether anything exists there.
 */
#include "os/Paths.h"

#include <algorithm>

namespace ordwell::os {
namespace {

bool NeedsNoSeparator(const std::string& folder)
{
    if (folder.empty() || IsPathSeparator(folder.back()))
        return true;
#ifdef _WIN32
    // "C:" and "x" must give "C:x", relative to that drive's current folder; a separator would
    // make it start at the root.
    return folder.size() == 2 && folder[1] == ':';
#else
    return false;
#endif
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name)
{
    const bool separated = !NeedsNoSeparator(folder);
    std::string joined;
    joined.reserve(folder.size() + (separated ? 1 : 0) + name.size());
    joined += folder;
    if (separated) {
        // Repeats the folder's own last separator, so that the joined path keeps its style.
        const auto last = std::find_if(folder.rbegin(), folder.rend(), IsPathSeparator);
        joined += last == folder.rend() ? kPathSeparator : *last;
    }
    joined += name;
    return joined;
}

std::size_t NameStart(std::string_view path)
{
    const auto last = std::find_if(path.rbegin(), path.rend(), IsPathSeparator);
    // For "a/bc" this is 2, just past the separator; without a separator it is 0.
    std::size_t start = static_cast<std::size_t>(path.rend() - last);
#ifdef _WIN32
    if (start == 0 && path.size() >= 2 && path[1] == ':')
        start = 2;
#endif
    return start;
}

}  // namespace ordwell::os
