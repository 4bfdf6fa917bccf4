#include "platform/FileSearch.h"

#include "os/Directory.h"
#include "os/Error.h"
#include "os/Folder.h"
#include "os/Paths.h"
#include "platform/Glob.h"

#include <optional>
#include <stdexcept>
#include <string_view>

namespace ordwell {

struct SearchHandle {
    explicit SearchHandle(const std::string& path) : folder(std::make_shared<const os::Folder>(path)), listing(*folder)
    {
    }

    std::shared_ptr<const os::Folder> folder;
    os::Directory listing;
    std::string namePattern;
};

namespace {

// A regular file, or a link to one, whose name matches.
bool MatchingFile(std::string_view namePattern, const os::DirectoryEntry& entry)
{
    return !entry.hidden && !entry.system && !entry.directory && GlobMatches(namePattern, entry.name);
}

// An entry that the search with this name pattern and faArchive delivers: a
// link is left out as a hidden file is, since a link planted in a shared
// folder could lead the repair to any file.
bool Delivers(std::string_view namePattern, const os::DirectoryEntry& entry)
{
    return !entry.link && MatchingFile(namePattern, entry);
}

int Deliver(TSearchRec& rec)
{
    SearchHandle& search = *rec.handle;
    try {
        while (std::optional<os::DirectoryEntry> entry = search.listing.Next()) {
            if (Delivers(search.namePattern, *entry)) {
                rec.Name = entry->name;
                return 0;
            }
        }
        return os::kNoMoreFiles;
    } catch (const os::Error& error) {
        return error.Code();
    }
}

}  // namespace

TSearchRec::TSearchRec() = default;
TSearchRec::~TSearchRec() = default;

int FindFirst(const std::string& pattern, int attr, TSearchRec& rec)
{
    if (attr != faArchive)
        throw std::invalid_argument("unsupported file attributes");
    FindClose(rec);
    const std::size_t nameStart = os::NameStart(pattern);
    const std::string folder = nameStart == 0 ? "." : pattern.substr(0, nameStart);
    std::unique_ptr<SearchHandle> search;
    try {
        search = std::make_unique<SearchHandle>(folder);
    } catch (const os::Error& error) {
        return error.Code();
    }
    search->namePattern = pattern.substr(nameStart);
    rec.handle = std::move(search);
    const int result = Deliver(rec);
    if (result != 0)
        FindClose(rec);
    return result;
}

int FindNext(TSearchRec& rec)
{
    return rec.handle ? Deliver(rec) : os::kNoMoreFiles;
}

void FindClose(TSearchRec& rec)
{
    rec.handle.reset();
}

std::shared_ptr<const os::Folder> SearchFolder(const TSearchRec& rec)
{
    return rec.handle ? rec.handle->folder : nullptr;
}

bool IsTable(const os::DirectoryEntry& entry)
{
    return Delivers(kTableMask, entry);
}

bool IsLinkToTable(const os::DirectoryEntry& entry)
{
    return entry.link && MatchingFile(kTableMask, entry);
}

}  // namespace ordwell
