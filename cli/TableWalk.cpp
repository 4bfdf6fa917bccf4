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
#include <set>
#include <tuple>

namespace ordwell::cli {
namespace {

struct Listing {
    std::vector<std::string> tables;
    std::vector<std::string> folders;
};

Listing List(const std::string& folder)
{
    Listing listing;
    os::Directory directory(folder);
    while (const std::optional<os::DirectoryEntry> entry = directory.Next()) {
        if (entry->hidden || entry->system)
            continue;
        if (entry->directory)
            listing.folders.push_back(entry->name);
        else if (MatchesMask(entry->name, kTableMask))
            listing.tables.push_back(entry->name);
    }
    std::sort(listing.tables.begin(), listing.tables.end());
    std::sort(listing.folders.begin(), listing.folders.end());
    return listing;
}

class Walker {
public:
    explicit Walker(WalkRules rules) : rules_(rules) {}

    void Path(const std::string& path)
    {
        const os::PathStatus status = os::StatusOf(path);
        if (status.kind == os::PathKind::Folder)
            Folder(path, status.identity);
        else
            walk_.items.push_back({path, std::nullopt});
    }

    Walk Done() { return std::move(walk_); }

private:
    void Folder(const std::string& folder, const os::FileIdentity& identity)
    {
        if (walk_.interrupted || !visited_.insert(std::tie(identity.volume, identity.file)).second)
            return;
        if (os::InterruptRequested()) {
            walk_.interrupted = true;
            return;
        }
        Listing listing;
        try {
            listing = List(folder);
        } catch (const os::Error& error) {
            walk_.items.push_back({folder, SystemErrorText(error)});
            return;
        }
        for (const std::string& table : listing.tables)
            walk_.items.push_back({os::JoinPath(folder, table), std::nullopt});
        if (!rules_.recursive)
            return;
        for (const std::string& name : listing.folders) {
            const std::string path = os::JoinPath(folder, name);
            os::PathStatus status {};
            try {
                status = os::StatusOf(path);
            } catch (const os::Error& error) {
                walk_.items.push_back({path, SystemErrorText(error)});
                continue;
            }
            if (status.kind == os::PathKind::Folder && (!status.link || rules_.follow))
                Folder(path, status.identity);
        }
    }

    WalkRules rules_;
    Walk walk_;
    std::set<std::tuple<std::uint64_t, std::uint64_t>> visited_;
};

}  // namespace

Walk FindTables(const std::vector<std::string>& paths, WalkRules rules)
{
    Walker walker(rules);
    for (const std::string& path : paths)
        walker.Path(path);
    return walker.Done();
}

}  // namespace ordwell::cli
