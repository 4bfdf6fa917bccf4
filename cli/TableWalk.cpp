#include "cli/TableWalk.h"

#include "os/Directory.h"
#include "os/Error.h"
#include "os/Interrupts.h"
#include "os/PathStatus.h"
#include "os/Paths.h"
#include "platform/FileSearch.h"
#include "platform/SystemError.h"
#include "repair/ScanRepair.h"

#include <algorithm>

namespace ordwell::cli {

TableWalk::TableWalk(std::vector<std::string> paths, WalkRules rules) : paths_(std::move(paths)), rules_(rules) {}

std::vector<WalkItem> TableWalk::Next()
{
    while (!interrupted_) {
        std::vector<WalkItem> items;
        if (open_.empty()) {
            if (nextPath_ == paths_.size())
                return {};
            const std::string& path = paths_[nextPath_++];
            if (os::StatusOf(path).kind != os::PathKind::Folder)
                return {{os::PathAt(path), std::nullopt}};
            std::shared_ptr<const os::Folder> folder;
            try {
                folder = std::make_shared<const os::Folder>(path);
            } catch (const os::Error& error) {
                return {{os::PathAt(path), SystemErrorText(error)}};
            }
            items = Enter(std::move(folder), path);
        } else if (Frame& walked = open_.back(); walked.next == walked.subfolders.size()) {
            open_.pop_back();
        } else {
            const auto [name, link] = walked.subfolders[walked.next++];
            const std::string path = os::JoinPath(walked.path, name);
            std::shared_ptr<const os::Folder> folder;
            try {
                // A link is followed only where it was one when listed.
                folder = std::make_shared<const os::Folder>(*walked.folder, name, link);
            } catch (const os::Error& error) {
                // Gone, or a link now: passed over, as links are.
                if (error.Kind() == os::ErrorKind::NotFound || error.Kind() == os::ErrorKind::Link)
                    continue;
                return {{os::PathAt(path), SystemErrorText(error)}};
            }
            items = Enter(std::move(folder), path);
        }
        if (!items.empty())
            return items;
    }
    return {};
}

std::vector<WalkItem> TableWalk::Enter(std::shared_ptr<const os::Folder> folder, const std::string& path)
{
    const os::FileIdentity identity = folder->Identity();
    if (!visited_.emplace(identity.volume, identity.file).second)
        return {};
    if (os::InterruptRequested()) {
        interrupted_ = true;
        return {};
    }
    std::vector<std::string> tables;
    Frame listed {folder, path, {}, 0};
    try {
        os::Directory directory(*folder);
        while (const std::optional<os::DirectoryEntry> entry = directory.Next()) {
            if (entry->hidden || entry->system)
                continue;
            if (!entry->directory) {
                if (MatchesMask(entry->name, kTableMask))
                    tables.push_back(entry->name);
            } else if (!entry->link || rules_.follow) {
                listed.subfolders.emplace_back(entry->name, entry->link);
            }
        }
    } catch (const os::Error& error) {
        return {{os::PathAt(path), SystemErrorText(error)}};
    }
    std::sort(tables.begin(), tables.end());
    std::vector<WalkItem> items;
    for (std::string& name : tables) {
        std::string shown = os::JoinPath(path, name);
        items.push_back({os::PathAt(folder, std::move(name), std::move(shown)), std::nullopt});
    }
    if (rules_.recursive) {
        std::sort(listed.subfolders.begin(), listed.subfolders.end());
        open_.push_back(std::move(listed));
    }
    return items;
}

}  // namespace ordwell::cli
