#include "os/Folder.h"

#include "os/win32/LastError.h"
#include "os/win32/RelativeOpen.h"
#include "os/win32/Utf16.h"

#include <windows.h>
#include <winternl.h>

namespace ordwell::os {
namespace {

// Listing and asking only, sharing everything, so that holding a folder keeps
// nobody from using or even renaming it.
constexpr DWORD kFolderAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Which folder the handle is; closes it and throws when it is no folder.
FileIdentity IdentityOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information {};
    const bool asked = GetFileInformationByHandle(handle, &information);
    const DWORD error = !asked ? GetLastError() : ERROR_DIRECTORY;
    if (!asked || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        CloseHandle(handle);
        throw win32::SystemError(error);
    }
    return {information.dwVolumeSerialNumber,
            static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

}  // namespace

Folder::Folder(const std::string& path)
{
    const HANDLE handle = CreateFileW(win32::Wide(path).c_str(), kFolderAccess, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw win32::LastError();
    identity_ = IdentityOf(handle);
    handle_ = reinterpret_cast<std::intptr_t>(handle);
}

Folder::Folder(const Folder& parent, const std::string& name, bool followLinks)
{
    // Without following, a junction or link is opened itself, to be refused.
    const HANDLE handle = win32::OpenWithin(reinterpret_cast<HANDLE>(parent.handle_), name, kFolderAccess, kShareAll,
                                            FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT
                                                | (followLinks ? 0 : FILE_OPEN_REPARSE_POINT));
    try {
        if (!followLinks && win32::IsNameSurrogate(handle))
            throw Error(ErrorKind::Link, ERROR_CANT_ACCESS_FILE, "The folder is a link");
    } catch (...) {
        CloseHandle(handle);
        throw;
    }
    identity_ = IdentityOf(handle);
    handle_ = reinterpret_cast<std::intptr_t>(handle);
}

Folder::~Folder()
{
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace ordwell::os
