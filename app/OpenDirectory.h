#pragma once

#include "repair/ScanRepair.h"

#include <functional>
#include <string>

namespace ordwell {

class TTable;

// What the "Open Directory" command asks of its window.
struct DirectoryWindow {
    // The folder browser, opened at the folder given: true when the user
    // chose a folder, which the folder then holds.
    std::function<bool(std::string& folder)> browse;
    // Shows the chosen folder in Edit1.
    std::function<void(const std::string& folder)> showFolder;
    std::function<void()> emptyList;
};

// Button3Click, the same in both windows: asks for a folder, starting at the
// program's own, shows it when one was chosen, empties the list and scans the
// folder into its rows. Cancelling scans the program's own folder; its
// trailing separator then doubles in every path, which the system takes as
// one.
void OpenDirectory(const DirectoryWindow& window, RowSink& rows, TTable& table);

}  // namespace ordwell
