#include "os/Directory.h"

#include "os/Paths.h"
#include "os/win32/LastError.h"
#include "os/win32/Utf16.h"

#include <utility>
#include <windows.h>

namespace ordwell::os {
namespace {

HANDLE Search(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

bool IsDotEntry(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// Always the long name, as the listing gives it; the attributes of the entry
// itself, a link's own included.
DirectoryEntry Describe(const WIN32_FIND_DATAW& found)
{
    const DWORD attributes = found.dwFileAttributes;
    return {win32::Narrow(found.cFileName), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
            (attributes & FILE_ATTRIBUTE_HIDDEN) != 0, (attributes & FILE_ATTRIBUTE_SYSTEM) != 0};
}

}  // namespace

const int kNoMoreFiles = ERROR_NO_MORE_FILES;

Directory::Directory(const std::string& folder)
{
    const std::wstring pattern = win32::Wide(JoinPath(folder, "*"));
    // Every entry, matched by the caller against its long name only: the
    // system's own match would also look at short 8.3 names.
    WIN32_FIND_DATAW found {};
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        // A folder with no entry at all, as the root of an empty drive.
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return;
        throw win32::LastError();
    }
    handle_ = reinterpret_cast<std::intptr_t>(search);
    if (!IsDotEntry(found.cFileName))
        ahead_ = Describe(found);
}

Directory::~Directory()
{
    if (handle_ != -1)
        FindClose(Search(handle_));
}

std::optional<DirectoryEntry> Directory::Next()
{
    if (ahead_)
        return std::exchange(ahead_, std::nullopt);
    if (handle_ == -1)
        return std::nullopt;
    WIN32_FIND_DATAW found {};
    while (FindNextFileW(Search(handle_), &found)) {
        if (!IsDotEntry(found.cFileName))
            return Describe(found);
    }
    if (GetLastError() == ERROR_NO_MORE_FILES)
        return std::nullopt;
    throw win32::LastError();
}

}  // namespace ordwell::os
