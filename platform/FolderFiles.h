#pragma once

#include "os/Directory.h"
#include "os/Folder.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ordwell {

// The files that go with the tables of a folder, listed once: their primary
// indexes (.PX) and the lock files of Paradox programs (.LCK, .NET). Each is
// found by its name whatever the case of its ASCII letters, as Windows finds
// it and as the file search matches; a name with another extension is never
// found. Hidden entries count too; folders and anything that is not a
// regular file do not, though such entries under those names are told of. A
// folder that cannot be listed holds nothing and says why.
class FolderFiles {
public:
    // The folder of this table: the one it is opened in when that is held
    // open, else the one its path names.
    explicit FolderFiles(const os::PathAt& table);
    // A folder that the caller lists: each of its entries is given to Add.
    // `folder` as Folder() says it.
    explicit FolderFiles(std::string folder) : folder_(std::move(folder)) {}

    // One entry of the folder's listing, which keeps it when it counts.
    void Add(const os::DirectoryEntry& entry);

    // The part of the path before its last part: empty for the current
    // folder, else ending in a separator, or on Windows a drive's colon.
    const std::string& Folder() const { return folder_; }
    const std::optional<std::string>& ListingFailure() const { return listingFailure_; }

    // The name of the file in the folder that is called so: the exact name
    // if there is one, else the first in byte order of those that differ
    // only in case.
    std::optional<std::string> Find(std::string_view name) const;
    // The file that goes with the table at this path (in this folder): the
    // table's name with its extension, if any, replaced by this one.
    std::optional<std::string> Companion(std::string_view tablePath, std::string_view extension) const;

    // What an entry that is no plain file is: a folder, a link (even to a
    // file), or a FIFO, socket or device.
    enum class Oddity { Folder, Link, Special };
    struct OddEntry {
        std::string name;
        Oddity kind;
    };
    // The entry called so, whatever the case of its ASCII letters, that is
    // no plain file: the first in byte order of those there are.
    std::optional<OddEntry> NotAPlainFile(std::string_view name) const;
    // The path of a file of the folder, joined as the folder is written.
    std::string PathOf(const std::string& name) const;

private:
    std::string folder_;
    std::optional<std::string> listingFailure_;
    std::unordered_map<std::string, std::vector<std::string>> namesByFolded_;
    std::unordered_map<std::string, std::vector<OddEntry>> oddByFolded_;
};

}  // namespace ordwell
