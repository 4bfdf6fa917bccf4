#pragma once

#include <memory>
#include <string>

namespace ordwell {
namespace os {
class Folder;
struct DirectoryEntry;
}

// The attribute mask of the file search: what it lets through carries none of
// the attributes hidden, system, volume label and directory, as the system's
// listing reports them (os::DirectoryEntry: hidden is a leading dot on POSIX
// and the attribute on Windows; system is anything a table could not be, on
// POSIX what is neither a regular file nor a folder), and is no symbolic link
// or junction, left out as hidden files are. The only mask the program gives,
// and the only one implemented.
inline constexpr int faArchive = 0x20;

// The names of a folder's tables, as the file search matches them.
inline constexpr char kTableMask[] = "*.db";

struct SearchHandle;

// One running search. Name is the entry's name as raw bytes from the system,
// never re-encoded, so that it opens again exactly as listed.
struct TSearchRec {
    TSearchRec();
    ~TSearchRec();  // ends a search that was left open
    TSearchRec(const TSearchRec&) = delete;
    TSearchRec& operator=(const TSearchRec&) = delete;

    std::string Name;
    std::unique_ptr<SearchHandle> handle;
};

// pattern is a folder, a separator and a name pattern as GlobMatches takes
// it; attr is faArchive, and anything else is refused with
// std::invalid_argument. Both return 0 and fill Name when they deliver an
// entry, else a nonzero system error code; a FindFirst that delivers nothing
// leaves no search open.
int FindFirst(const std::string& pattern, int attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

// The folder that a running search lists, held open from FindFirst on: an
// entry it delivered is found in this very folder, whatever becomes of the
// folder's path meanwhile.
std::shared_ptr<const os::Folder> SearchFolder(const TSearchRec& rec);

// Whether the entry is one of its folder's tables, as the file search
// finds them with kTableMask and faArchive: the window's scan and the command
// line's walk go by this one rule.
bool IsTable(const os::DirectoryEntry& entry);
// Whether the entry is a link that leads to what would be one of them: left
// out by the file search, named by the command line unless it follows links.
bool IsLinkToTable(const os::DirectoryEntry& entry);

}  // namespace ordwell
