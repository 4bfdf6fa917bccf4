#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ordwell::os {

// What joins a folder and a name. Windows also takes '/', and says '\'.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

constexpr bool IsPathSeparator(char c)
{
    return c == kPathSeparator || c == '/';
}

// A name in a folder, joined the way the folder's path already separates its
// parts: with the last separator it holds, else with the system's own.
// Nothing is added to an empty path (the current folder), after a separator,
// or on Windows after a drive-relative "C:", which names the current folder
// of that drive as it stands.
std::string JoinPath(const std::string& folder, const std::string& name);

// Where the last part of a path begins: after its last separator, or on
// Windows after the colon of a drive-relative "C:name"; 0 for a name alone.
std::size_t NameStart(std::string_view path);

// The path of the file that opening this path reaches, made absolute from the
// current folder: what messages call the file. The file need not exist. On
// POSIX its parts stay as given, as after a symbolic link ".." leads elsewhere
// than the text says; Windows itself takes "." and ".." out as text, and so
// does this there.
std::string AbsolutePath(const std::string& path);

// The folder of the running executable, ending in a separator; empty when
// the system does not say where the executable lies (Linux without /proc).
std::string ProgramFolder();

// Where the program's own libraries may lie, in the order to look, each
// without a trailing separator: the executable's folder, and on POSIX
// lib/ordwell beside the bin folder of an installed copy. Nowhere else, so
// that a library planted in another folder is never loaded: none when the
// executable's folder is not known.
std::vector<std::string> ProgramLibraryFolders();

}  // namespace ordwell::os
