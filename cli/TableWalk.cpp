/*
 * Turns the given paths into tables lazily, listing a folder only when the caller asks for more.
 * Next works from a stack of frames: with the stack empty it takes the next given path, otherwise
 * the next subfolder of the top frame. Enter lists that folder and, when recursing, pushes its
 * frame, so a folder's own tables come out before those below it, depth first. The visited
 * identities and the interruption flag last as long as the object, which therefore serves one
 * pass.
 */
#include "cli/TableWalk.h"

#include "cli/ByteOrder.h"
#include "os/Directory.h"
#include "os/Error.h"
#include "os/Interrupts.h"
#include "os/PathStatus.h"
#include "os/Paths.h"
#include "platform/FileSearch.h"
#include "platform/Glob.h"
#include "platform/SystemError.h"

#include <algorithm>

namespace ordwell::cli {
namespace {

std::string Below(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// A table named by itself is matched by its name alone.
std::string NameOf(const std::string& path)
{
    // The base of the reverse iterator points just past the last separator: "a/t.db" gives "t.db",
    // and a path without one is returned whole.
    const auto last = std::find_if(path.rbegin(), path.rend(), os::IsPathSeparator);
    return std::string(last.base(), path.end());
}

FolderTables Unlisted(const std::string& path, const os::Error& error, bool given)
{
    return {nullptr, path, {}, {}, nullptr, SystemErrorText(error), error.Kind(), given};
}

}  // namespace

TableWalk::TableWalk(std::vector<std::string> paths, WalkRules rules) : paths_(std::move(paths)), rules_(std::move(rules))
{
    // Excluded joins paths with "/" on every platform, so the patterns must use it too.
    if (os::kPathSeparator != '/')
        for (std::string& pattern : rules_.exclude)
            std::replace(pattern.begin(), pattern.end(), os::kPathSeparator, '/');
}

bool TableWalk::Excluded(const std::string& name, const std::string& folderBelow) const
{
    if (rules_.exclude.empty())
        return false;
    const std::string below = Below(folderBelow, name);
    return std::any_of(rules_.exclude.begin(), rules_.exclude.end(), [&](const std::string& pattern) {
        // Directly in the given folder both texts are equal, and one match is enough.
        return GlobMatches(pattern, name) || (below != name && GlobMatches(pattern, below));
    });
}

std::optional<FolderTables> TableWalk::Next()
{
    while (!interrupted_) {
        std::optional<FolderTables> tables;
        if (open_.empty()) {
            if (nextPath_ == paths_.size())
                return std::nullopt;
            const std::string& path = paths_[nextPath_++];
            if (const os::PathStatus status = os::StatusOf(path); status.kind != os::PathKind::Folder) {
                // Only a path that is not a folder is tested here; a given folder is walked even
                // if a pattern matches its name.
                if (Excluded(NameOf(path), {}))
                    continue;
                FolderTables table {nullptr, {}, {path}, {}, nullptr, std::nullopt};
                if (status.link && status.kind == os::PathKind::File)
                    table.links.insert(path);
                return table;
            }
            std::shared_ptr<const os::Folder> folder;
            try {
                folder = std::make_shared<const os::Folder>(path);
            } catch (const os::Error& error) {
                return Unlisted(path, error, true);
            }
            tables = Enter(std::move(folder), path, {});
        } else if (Frame& walked = open_.back(); walked.next == walked.subfolders.size()) {
            open_.pop_back();
        } else {
            // Copied and advanced before Enter runs, because its push onto the stack may
            // reallocate the frames and leave the reference dangling.
            const auto [name, link] = walked.subfolders[walked.next++];
            const std::string path = os::JoinPath(walked.path, name);
            const std::string below = Below(walked.below, name);
            std::shared_ptr<const os::Folder> folder;
            try {
                // A link is followed only where it was one when listed.
                folder = std::make_shared<const os::Folder>(*walked.folder, name, link);
            } catch (const os::Error& error) {
                // Gone, or a link now: passed over, as links are.
                if (error.Kind() == os::ErrorKind::NotFound || error.Kind() == os::ErrorKind::Link)
                    continue;
                // The index has already moved on, so the next call continues with the following
                // subfolder.
                return Unlisted(path, error, false);
            }
            tables = Enter(std::move(folder), path, below);
        }
        if (tables)
            return tables;
    }
    return std::nullopt;
}

std::optional<FolderTables> TableWalk::Enter(std::shared_ptr<const os::Folder> folder, const std::string& path,
                                             const std::string& below)
{
    const os::FileIdentity identity = folder->Identity();
    // Recorded before listing, which ends cycles made by links and keeps a folder whose listing
    // fails from being tried again.
    if (!visited_.emplace(identity.volume, identity.file).second)
        return std::nullopt;
    if (os::InterruptRequested()) {
        interrupted_ = true;
        return std::nullopt;
    }
    Frame listed {folder, path, below, {}, 0};
    // The folder part of its tables' paths.
    FolderTables tables {folder, os::JoinPath(path, {}), {}, {}, nullptr, std::nullopt};
    const auto files = std::make_shared<FolderFiles>(tables.pathPart);
    try {
        os::Directory directory(*folder);
        while (std::optional<os::DirectoryEntry> entry = directory.Next()) {
            // Added ahead of the filter, so hidden and excluded entries are in it too, and before
            // the name is moved away below.
            files->Add(*entry);
            if (entry->hidden || entry->system || Excluded(entry->name, below))
                continue;
            if (IsLinkToTable(*entry))
                tables.links.insert(entry->name);
            if (IsTable(*entry) || IsLinkToTable(*entry))
                tables.names.push_back(std::move(entry->name));
            else if (entry->directory && (!entry->link || rules_.follow))
                listed.subfolders.emplace_back(entry->name, entry->link);
        }
    } catch (const os::Error& error) {
        // Tables found before the failure are dropped, and no frame is pushed, so its subfolders
        // are not walked either.
        return Unlisted(path, error, below.empty());
    }
    SortByBytes(tables.names);
    tables.files = files;
    if (rules_.recursive) {
        std::sort(listed.subfolders.begin(), listed.subfolders.end());
        // Pushed even when the folder has no tables, since those below it may.
        open_.push_back(std::move(listed));
    }
    if (tables.names.empty())
        return std::nullopt;
    return tables;
}

}  // namespace ordwell::cli
