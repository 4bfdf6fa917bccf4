#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ordwell {
namespace os {
class Folder;
}

// Attribute bits of the file search, as the system's listing reports them
// (os::DirectoryEntry): hidden is a leading dot on POSIX and the attribute on
// Windows; system is anything a table could not be, on POSIX what is neither
// a regular file nor a folder.
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeID = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;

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

// pattern is a folder, a separator and a file-name pattern with * and ?, matched
// without regard to ASCII letter case. Entries carrying hidden, system or folder
// attributes are delivered only when attr includes them. Both return 0 and fill
// Name when they deliver an entry, else a nonzero system error code; a FindFirst
// that delivers nothing leaves no search open.
int FindFirst(const std::string& pattern, int attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

// The folder that a running search lists, held open from FindFirst on: an
// entry it delivered is found in this very folder, whatever becomes of the
// folder's path meanwhile.
std::shared_ptr<const os::Folder> SearchFolder(const TSearchRec& rec);

// Whether a name fits a file-name pattern as the search matches it: * and ?,
// ASCII letters without regard to case.
bool MatchesMask(std::string_view name, std::string_view pattern);
// The name with its ASCII letters in lower case: names that the search takes
// for one fold alike.
std::string FoldedName(std::string_view name);
// Whether the two names fold alike, without making either folded name.
bool FoldAlike(std::string_view a, std::string_view b);

}  // namespace ordwell
