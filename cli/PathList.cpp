/*
 * Expands a list of paths, putting the entries read from standard input where the first "-" stands
 * and keeping the order of the rest.
 */
#include "cli/PathList.h"

#include "os/WholeFile.h"

#include <stdexcept>
#include <string>

namespace ordwell::cli {

std::vector<std::string> SplitPathList(std::string_view list, bool nulSeparated)
{
    const char end = nulSeparated ? '\0' : '\n';
    std::vector<std::string> paths;
    while (!list.empty()) {
        const std::size_t at = list.find(end);
        std::string_view path = list.substr(0, at);
        // The last entry needs no separator: without one, the whole rest is taken and the loop
        // ends. "a\n\nb" gives "a" and "b".
        list.remove_prefix(at == std::string_view::npos ? list.size() : at + 1);
        if (!nulSeparated && path.ends_with('\r'))
            path.remove_suffix(1);
        // Tested after the CR is cut, so a line of CR LF alone counts as empty.
        if (!path.empty())
            paths.emplace_back(path);
    }
    return paths;
}

std::vector<std::string> WithPathsFromInput(const std::vector<std::string>& paths, bool nulSeparated)
{
    std::vector<std::string> all;
    bool read = false;
    for (const std::string& path : paths) {
        if (path != kPathsFromInput) {
            all.push_back(path);
            continue;
        }
        if (read)
            continue;
        read = true;
        const std::optional<std::string> list = os::ReadWholeStandardInput(kPathListLimit);
        if (!list)
            throw std::runtime_error("the paths on standard input take more than "
                                     + std::to_string(kPathListLimit / 1024 / 1024) + " MiB");
        // A "-" within the list itself is not expanded again but kept as a path.
        for (std::string& listed : SplitPathList(*list, nulSeparated))
            all.push_back(std::move(listed));
    }
    return all;
}

}  // namespace ordwell::cli
