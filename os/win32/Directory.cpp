#include "os/Directory.h"

#include "os/Folder.h"
#include "os/win32/LastError.h"
#include "os/win32/Utf16.h"

#include <cstddef>
#include <utility>
#include <vector>
#include <windows.h>

namespace ordwell::os {
namespace {

// What one call to the system lists at most; it lists on where it stopped.
constexpr std::size_t kBatchBytes = 64 * 1024;

// A listing through a duplicate of the folder's handle, which starts at the
// first entry whatever an earlier listing left: one listing of a folder at a
// time.
struct Listing {
    HANDLE handle;
    std::vector<std::max_align_t> batch;  // aligned as the entries need
    std::size_t next = 0;                 // offset of the next entry in the batch, when any
    bool filled = false;
    bool started = false;
};

Listing& Of(std::intptr_t handle)
{
    return *reinterpret_cast<Listing*>(handle);
}

bool IsDotEntry(const wchar_t* name, std::size_t length)
{
    return name[0] == L'.' && (length == 1 || (length == 2 && name[1] == L'.'));
}

// Always the long name; the attributes of the entry itself, a link's own
// included. For a reparse point the listing gives its tag in place of the
// extended attributes' size; a link is one that stands for another name.
DirectoryEntry Describe(const FILE_ID_BOTH_DIR_INFO& found)
{
    const DWORD attributes = found.FileAttributes;
    const bool reparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const DWORD tag = found.EaSize;
    return {win32::Narrow({found.FileName, found.FileNameLength / sizeof(wchar_t)}),
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, reparse && (tag == 0 || IsReparseTagNameSurrogate(tag)),
            (attributes & FILE_ATTRIBUTE_HIDDEN) != 0, (attributes & FILE_ATTRIBUTE_SYSTEM) != 0};
}

}  // namespace

const int kNoMoreFiles = ERROR_NO_MORE_FILES;

Directory::Directory(const Folder& folder)
{
    HANDLE own = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(folder.Handle()), GetCurrentProcess(), &own, 0,
                         FALSE, DUPLICATE_SAME_ACCESS))
        throw win32::LastError();
    auto* listing = new Listing {own, std::vector<std::max_align_t>(kBatchBytes / sizeof(std::max_align_t))};
    handle_ = reinterpret_cast<std::intptr_t>(listing);
}

Directory::~Directory()
{
    Listing* listing = &Of(handle_);
    CloseHandle(listing->handle);
    delete listing;
}

std::optional<DirectoryEntry> Directory::Next()
{
    Listing& listing = Of(handle_);
    for (;;) {
        if (!listing.filled) {
            const FILE_INFO_BY_HANDLE_CLASS kind =
                listing.started ? FileIdBothDirectoryInfo : FileIdBothDirectoryRestartInfo;
            listing.started = true;
            if (!GetFileInformationByHandleEx(listing.handle, kind, listing.batch.data(),
                                              static_cast<DWORD>(listing.batch.size() * sizeof(std::max_align_t)))) {
                const DWORD error = GetLastError();
                if (error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND)
                    return std::nullopt;
                throw win32::SystemError(error);
            }
            listing.filled = true;
            listing.next = 0;
        }
        const auto* found = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(
            reinterpret_cast<const std::byte*>(listing.batch.data()) + listing.next);
        if (found->NextEntryOffset == 0)
            listing.filled = false;
        else
            listing.next += found->NextEntryOffset;
        if (!IsDotEntry(found->FileName, found->FileNameLength / sizeof(wchar_t)))
            return Describe(*found);
    }
}

}  // namespace ordwell::os
