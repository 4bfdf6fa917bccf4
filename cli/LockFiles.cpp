/*
 * Looks up lock files by name through FolderFiles, for a whole folder or for one table, without
 * opening any.
 */
#include "cli/LockFiles.h"

#include "platform/FolderFiles.h"

namespace ordwell::cli {

// Names come in the order listed below; the result is empty when none is found.
std::vector<std::string> FolderLockFiles(const FolderFiles& folder)
{
    std::vector<std::string> found;
    for (const char* name : {"PARADOX.LCK", "PDOXUSRS.LCK", "PDOXUSRS.NET"})
        if (std::optional<std::string> file = folder.Find(name))
            found.push_back(std::move(*file));
    return found;
}

std::optional<std::string> TableLockFile(const FolderFiles& folder, const std::string& tablePath)
{
    return folder.Companion(tablePath, ".LCK");
}

}  // namespace ordwell::cli
