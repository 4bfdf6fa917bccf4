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

}  // namespace ordwell::os
