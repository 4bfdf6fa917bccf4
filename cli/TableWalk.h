#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ordwell::cli {

// One table to examine, or a folder that could not be listed.
struct WalkItem {
    std::string path;
    std::optional<std::string> listingFailure;  // why the folder at path could not be listed
};

struct WalkRules {
    bool recursive;
    bool follow;  // enter symbolic links to folders met while recursing
};

struct Walk {
    std::vector<WalkItem> items;
    bool interrupted = false;  // stopped on request before the end
};

// The tables that the paths name, in order: a path that is a folder stands
// for its *.db files, found as the window finds them (regular files and links
// to them, whatever the letter case, hidden ones left out) and sorted by their
// bytes, followed when recursing by each subfolder in the same order; hidden
// subfolders are left out. A folder named again is not visited again. Any
// other path is taken as a table. The paths exist; throws os::Error when one
// no longer says what it is.
Walk FindTables(const std::vector<std::string>& paths, WalkRules rules);

}  // namespace ordwell::cli
