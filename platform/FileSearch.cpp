#include "platform/FileSearch.h"

#include "os/Directory.h"
#include "os/Error.h"
#include "os/Folder.h"
#include "os/Paths.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace ordwell {

struct SearchHandle {
    explicit SearchHandle(const std::string& path) : folder(std::make_shared<const os::Folder>(path)), listing(*folder)
    {
    }

    std::shared_ptr<const os::Folder> folder;
    os::Directory listing;
    std::string namePattern;
    int attr = 0;
};

namespace {

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int AttributesOf(const os::DirectoryEntry& entry)
{
    return (entry.hidden ? faHidden : 0) | (entry.directory ? faDirectory : 0) | (entry.system ? faSysFile : 0);
}

int Deliver(TSearchRec& rec)
{
    SearchHandle& search = *rec.handle;
    constexpr int excluding = faHidden | faSysFile | faVolumeID | faDirectory;
    try {
        while (std::optional<os::DirectoryEntry> entry = search.listing.Next()) {
            if (!MatchesMask(entry->name, search.namePattern))
                continue;
            if ((AttributesOf(*entry) & excluding & ~search.attr) != 0)
                continue;
            rec.Name = entry->name;
            return 0;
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
    search->attr = attr;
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

std::string FoldedName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = Lower(c);
    return folded;
}

bool FoldAlike(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool MatchesMask(std::string_view name, std::string_view pattern)
{
    // A star and a plain ending, as in "*.db", the search's usual pattern:
    // only the name's end counts.
    if (!pattern.empty() && pattern.front() == '*'
        && std::none_of(pattern.begin() + 1, pattern.end(), [](char c) { return c == '*' || c == '?'; })) {
        const std::string_view ending = pattern.substr(1);
        return name.size() >= ending.size() && FoldAlike(name.substr(name.size() - ending.size()), ending);
    }
    // Iterative wildcard match: remember the last * to fall back to.
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

void FindClose(TSearchRec& rec)
{
    rec.handle.reset();
}

std::shared_ptr<const os::Folder> SearchFolder(const TSearchRec& rec)
{
    return rec.handle ? rec.handle->folder : nullptr;
}

}  // namespace ordwell
