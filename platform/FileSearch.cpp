#include "platform/FileSearch.h"

#include <cerrno>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>

namespace ordwell {

struct SearchHandle {
    DIR* dir = nullptr;
    int dirFd = -1;
    std::string namePattern;
    int attr = 0;

    ~SearchHandle()
    {
        if (dir)
            closedir(dir);
    }
};

namespace {

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Matches(std::string_view pattern, std::string_view name)
{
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

int AttributesOf(int dirFd, const dirent& entry)
{
    const int hidden = entry.d_name[0] == '.' ? faHidden : 0;
    // Most file systems say the kind in the listing; a look costs a system
    // call per entry, so it is left for links and for those that do not.
    if (entry.d_type == DT_REG)
        return hidden;
    if (entry.d_type == DT_DIR)
        return hidden | faDirectory;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return hidden | faSysFile;
    struct stat status {};
    if (fstatat(dirFd, entry.d_name, &status, 0) != 0)
        return hidden | faSysFile;  // a dangling link or a vanished entry: nothing to open
    if (S_ISDIR(status.st_mode))
        return hidden | faDirectory;
    return S_ISREG(status.st_mode) ? hidden : hidden | faSysFile;
}

int Deliver(TSearchRec& rec)
{
    SearchHandle& search = *rec.handle;
    constexpr int excluding = faHidden | faSysFile | faVolumeID | faDirectory;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(search.dir);
        if (!entry)
            return errno != 0 ? errno : ENOENT;
        if (!Matches(search.namePattern, entry->d_name))
            continue;
        if ((AttributesOf(search.dirFd, *entry) & excluding & ~search.attr) != 0)
            continue;
        rec.Name = entry->d_name;
        return 0;
    }
}

}  // namespace

TSearchRec::TSearchRec() = default;
TSearchRec::~TSearchRec() = default;

int FindFirst(const std::string& pattern, int attr, TSearchRec& rec)
{
    FindClose(rec);
    const std::size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
    auto search = std::make_unique<SearchHandle>();
    search->namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    search->attr = attr;
    search->dir = opendir(folder.c_str());
    if (!search->dir)
        return errno;
    search->dirFd = dirfd(search->dir);
    rec.handle = std::move(search);
    const int result = Deliver(rec);
    if (result != 0)
        FindClose(rec);
    return result;
}

int FindNext(TSearchRec& rec)
{
    return rec.handle ? Deliver(rec) : EBADF;
}

void FindClose(TSearchRec& rec)
{
    rec.handle.reset();
}

}  // namespace ordwell
