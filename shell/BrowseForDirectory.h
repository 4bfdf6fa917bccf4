#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace ordwell {

class FolderBrowserDialog;

// Flags of BrowseForDirectory, with the values the caller knows them by.
// Only items with a file-system path can be confirmed. The tree's one item
// without a path is the desktop at its top, and confirming it would report
// success with no folder, so this holds whether or not the flag is given.
inline constexpr std::uint32_t BIF_RETURNONLYFSDIRS = 0x1;
// The dialog has a status line showing the selected item's path.
inline constexpr std::uint32_t BIF_STATUSTEXT = 0x4;
// Asks for a report on names typed into an edit box; the dialog has none, so
// the flag changes nothing.
inline constexpr std::uint32_t BIF_VALIDATE = 0x20;

// Asks the user for a folder in a modal dialog owned by `owner`, opening on
// `path`. On confirmation returns true and sets `path` to the chosen folder
// exactly as the file system gives it, no separator added or removed. On
// cancel or close returns false and leaves `path` unchanged. Paths are the
// operating system's native byte strings; `title` is UTF-8 and stands above
// the folder tree.
bool BrowseForDirectory(QWidget* owner, std::string& path, const std::string& title, std::uint32_t flags);

enum class BrowseEvent { Initialized, SelectionChanged };

// The dialog's hook. When the dialog opens it selects the starting folder;
// at each change of selection it shows the newly selected item's path in the
// status line.
void BrowseCallback(FolderBrowserDialog& dialog, BrowseEvent event, const std::string& selectedPath,
                    const std::string& startPath);

}  // namespace ordwell
