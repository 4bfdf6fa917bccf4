#include "os/Paths.h"

#include <algorithm>

namespace ordwell::os {
namespace {

bool NeedsNoSeparator(const std::string& folder)
{
    if (folder.empty() || IsPathSeparator(folder.back()))
        return true;
#ifdef _WIN32
    return folder.size() == 2 && folder[1] == ':';
#else
    return false;
#endif
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (NeedsNoSeparator(folder))
        return folder + name;
    const auto last = std::find_if(folder.rbegin(), folder.rend(), IsPathSeparator);
    return folder + (last == folder.rend() ? kPathSeparator : *last) + name;
}

std::size_t NameStart(std::string_view path)
{
    const auto last = std::find_if(path.rbegin(), path.rend(), IsPathSeparator);
    std::size_t start = static_cast<std::size_t>(path.rend() - last);
#ifdef _WIN32
    if (start == 0 && path.size() >= 2 && path[1] == ':')
        start = 2;
#endif
    return start;
}

}  // namespace ordwell::os
