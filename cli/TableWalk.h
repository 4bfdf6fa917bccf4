#pragma once

#include "os/Error.h"
#include "os/FileIdentity.h"
#include "os/Folder.h"
#include "platform/FolderFiles.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ordwell::cli {

// What the walk found next: the tables of one folder, a table named by
// itself, or a folder that could not be listed. A table found in a folder is
// opened in that folder, held open since it was listed.
struct FolderTables {
    // None for a table named by itself, whose name is its path.
    std::shared_ptr<const os::Folder> folder;
    // What comes before each name in the paths the report calls the tables:
    // the folder's path with its separator, or nothing. For a folder that
    // could not be listed, its path.
    std::string pathPart;
    std::vector<std::string> names;  // sorted by their bytes
    // Those of the names that are symbolic links (or junctions) to a table.
    std::set<std::string> links;
    // The files of the tables' folder, from the listing that found them;
    // none for a table named by itself.
    std::shared_ptr<const FolderFiles> files;
    std::optional<std::string> listingFailure;  // why the folder could not be listed
    os::ErrorKind listingRefusal = os::ErrorKind::Other;
    // The folder that could not be listed is a path given, not one found
    // below it.
    bool given = false;
};

struct WalkRules {
    bool recursive;
    bool follow;  // enter symbolic links to folders met while recursing
    // Shell patterns of tables and subfolders to leave out, each matched with
    // the name and with the path below the path given ("sub/t.db"). On
    // Windows a backslash in them stands for "/".
    std::vector<std::string> exclude = {};
};

// The tables that the paths name, in order, one folder at a time: a path that
// is a folder stands for its *.db files, found as the window finds them
// (regular files, whatever the letter case, hidden ones left out), and the
// links to such files, told apart, all sorted by their bytes, followed when recursing by each subfolder in
// the same order; hidden subfolders are left out, and so are the tables and
// subfolders that the rules exclude. A folder named again is not
// visited again. Any other path is taken as a table, told apart when it is a
// link. Each folder is entered
// from the one above it, held open, never by its path again, so that a folder
// swapped for a link meanwhile is not followed (unless it was a link when
// listed and links are followed), and the tables found are those of the
// folders walked.
class TableWalk {
public:
    TableWalk(std::vector<std::string> paths, WalkRules rules);

    // The tables of the next folder that has any, a table named by itself, or
    // a folder that could not be listed; nothing at the end, or once an
    // interruption is requested. The paths exist; throws os::Error when one no
    // longer says what it is.
    std::optional<FolderTables> Next();
    bool Interrupted() const { return interrupted_; }

private:
    // A folder whose subfolders are still to be walked.
    struct Frame {
        std::shared_ptr<const os::Folder> folder;
        std::string path;
        std::string below;  // the path below the one given, "" for that one
        std::vector<std::pair<std::string, bool>> subfolders;  // each name, and whether it was a link
        std::size_t next = 0;
    };

    // The folder's tables; none when it has none or was walked already.
    std::optional<FolderTables> Enter(std::shared_ptr<const os::Folder> folder, const std::string& path,
                                      const std::string& below);
    // Whether the rules leave out the name found in the folder at this path
    // below the one given ("" for that one).
    bool Excluded(const std::string& name, const std::string& folderBelow) const;

    std::vector<std::string> paths_;
    std::size_t nextPath_ = 0;
    WalkRules rules_;
    std::vector<Frame> open_;  // from the folder named down to the one being walked
    std::set<std::pair<std::uint64_t, std::uint64_t>> visited_;
    bool interrupted_ = false;
};

}  // namespace ordwell::cli
