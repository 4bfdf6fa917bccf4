/*
 * Holds folders open by handle and works out where a link finally leads. A Folder is opened from a
 * path or inside a parent folder, and its identity is the volume serial number with the file
 * index. LinkTarget lets the system follow the link, splits the final path into folder and name,
 * opens that folder as a Folder, and compares identities to make sure that the name still leads to
 * the same file.
 */
#include "os/Folder.h"

#include "os/win32/LastError.h"
#include "os/win32/RelativeOpen.h"
#include "os/win32/Utf16.h"

#include <memory>
#include <vector>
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
    // Picked before CloseHandle can change the last error. When the question was answered but the
    // handle is no folder, there is no system error to pass on, so ERROR_DIRECTORY stands in.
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
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder at all. It opens an
    // ordinary file too, which IdentityOf then refuses.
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
    // Covers the link check only. IdentityOf closes the handle itself before it throws, so calling
    // it inside this block would close the handle twice.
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

PathAt LinkTarget(const PathAt& link)
{
    // Opened without the reparse point flag, so the system follows the link, and further links
    // behind it, to the end. Reading attributes is enough to ask for the path and identity.
    const HANDLE target =
        link.folder ? win32::OpenWithin(reinterpret_cast<HANDLE>(link.FolderHandle()), link.name, FILE_READ_ATTRIBUTES,
                                        kShareAll, 0)
                    : CreateFileW(win32::Wide(link.name).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (target == INVALID_HANDLE_VALUE)
        throw win32::LastError();
    BY_HANDLE_FILE_INFORMATION reached {};
    std::vector<wchar_t> path(32768);
    const DWORD length = GetFinalPathNameByHandleW(target, path.data(), static_cast<DWORD>(path.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    const bool known = GetFileInformationByHandle(target, &reached);
    const DWORD error = GetLastError();
    CloseHandle(target);
    // On success the length leaves out the closing null and is below the buffer's size; a larger
    // value is the room that would have been needed, reported here as a name too long.
    if (length == 0 || length >= path.size() || !known)
        throw win32::SystemError(length == 0 || !known ? error : ERROR_FILENAME_EXCED_RANGE);
    // The system's own form made the usual one: \\?\C:\dir as C:\dir, \\?\UNC\server as \\server.
    std::wstring full(path.data(), length);
    // Tested first because this longer prefix also begins with \\?\. Its 8 characters give way to
    // two backslashes, so \\?\UNC\server\share\f becomes \\server\share\f; the shorter test would
    // leave UNC\server\share\f.
    if (full.starts_with(L"\\\\?\\UNC\\"))
        full = L"\\\\" + full.substr(8);
    else if (full.starts_with(L"\\\\?\\"))
        full = full.substr(4);
    const std::size_t separator = full.rfind(L'\\');
    // A path that ends in its separator, such as C:\, is a root and has no last name to open
    // within a folder.
    if (separator == std::wstring::npos || separator + 1 == full.size())
        throw Error(ErrorKind::NotFound, ERROR_FILE_NOT_FOUND, "What the link leads to has no name");
    const std::string folderPath = win32::Narrow(full.substr(0, separator + 1));
    const std::string name = win32::Narrow(full.substr(separator + 1));
    auto folder = std::make_shared<const Folder>(folderPath);
    // Named again from its folder: the same file, and no link, or it was
    // moved meanwhile.
    const HANDLE named = win32::OpenWithin(reinterpret_cast<HANDLE>(folder->Handle()), name, FILE_READ_ATTRIBUTES,
                                           kShareAll, FILE_OPEN_REPARSE_POINT);
    BY_HANDLE_FILE_INFORMATION found {};
    FILE_ATTRIBUTE_TAG_INFO tag {};
    // The path was only text between the two opens, so another file may have taken the name by
    // now. Volume and both index halves must match what the link reached, and a name that has
    // become a link itself is refused.
    const bool same = GetFileInformationByHandle(named, &found)
                      && GetFileInformationByHandleEx(named, FileAttributeTagInfo, &tag, sizeof tag)
                      && !((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                           && IsReparseTagNameSurrogate(tag.ReparseTag))
                      && found.dwVolumeSerialNumber == reached.dwVolumeSerialNumber
                      && found.nFileIndexHigh == reached.nFileIndexHigh && found.nFileIndexLow == reached.nFileIndexLow;
    CloseHandle(named);
    if (!same)
        throw Error(ErrorKind::NotFound, ERROR_FILE_NOT_FOUND, "What the link leads to was moved while it was followed");
    return PathAt(std::move(folder), name, folderPath + name);
}

}  // namespace ordwell::os
