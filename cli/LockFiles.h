#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ordwell {
class FolderFiles;
}

// The lock files that Paradox programs keep beside their tables, found by
// name only: their layout is not public, and Ordwell takes no part in the
// locking, so it never reads, makes, changes or removes one.
namespace ordwell::cli {

// Those that the programs share a folder through (PARADOX.LCK, PDOXUSRS.LCK,
// PDOXUSRS.NET), as named in the folder.
std::vector<std::string> FolderLockFiles(const FolderFiles& folder);
// <TABLE>.LCK: a program has the table open, or had it when it crashed.
std::optional<std::string> TableLockFile(const FolderFiles& folder, const std::string& tablePath);

}  // namespace ordwell::cli
