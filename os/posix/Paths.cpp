/*
 * Makes paths absolute and finds the running program's folder through /proc, from which the
 * library folders are derived.
 */
#include "os/Paths.h"

#include <filesystem>

namespace ordwell::os {

std::string AbsolutePath(const std::string& path)
{
    // On failure absolute() returns an empty path instead of throwing, and the input goes back
    // unchanged.
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.native();
}

std::string ProgramFolder()
{
    std::error_code unknown;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", unknown);
    if (unknown || !program.has_parent_path())
        return {};
    return program.parent_path().native() + "/";
}

std::vector<std::string> ProgramLibraryFolders()
{
    const std::string programFolder = ProgramFolder();
    // Without the program's own path no folder can be trusted to hold it.
    if (programFolder.empty())
        return {};
    // Here parent_path only drops the trailing slash: "/opt/x/bin/" gives "/opt/x/bin", then
    // "/opt/x/lib/ordwell".
    const std::filesystem::path folder = std::filesystem::path(programFolder).parent_path();
    return {folder.native(), (folder.parent_path() / "lib" / "ordwell").native()};
}

}  // namespace ordwell::os
