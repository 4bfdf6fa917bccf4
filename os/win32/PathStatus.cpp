#include "os/PathStatus.h"

#include "os/win32/LastError.h"
#include "os/win32/Utf16.h"

#include <windows.h>

namespace ordwell::os {
namespace {

// A handle for asking about a file or folder: attribute access only, which no
// share mode of another program keeps out, and backup semantics, without
// which a folder does not open.
class Asking {
public:
    Asking(const std::wstring& path, DWORD flags)
        : handle_(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr))
    {
    }
    ~Asking()
    {
        if (Opened())
            CloseHandle(handle_);
    }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;

    bool Opened() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Handle() const { return handle_; }

private:
    HANDLE handle_;
};

// What a failed open says: nothing there, or a refusal to pass on.
PathStatus FailedOpen(bool link)
{
    const Error refusal = win32::LastError();
    if (refusal.Kind() != ErrorKind::NotFound)
        throw refusal;
    return {PathKind::Missing, link, {}};
}

BY_HANDLE_FILE_INFORMATION InformationOf(const Asking& file)
{
    BY_HANDLE_FILE_INFORMATION information {};
    if (!GetFileInformationByHandle(file.Handle(), &information))
        throw win32::LastError();
    return information;
}

// Links are the reparse points that stand for another name: symbolic links
// and junctions. Others, such as files kept in the cloud, are the file itself.
bool IsLink(const Asking& itself, const BY_HANDLE_FILE_INFORMATION& information)
{
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return false;
    FILE_ATTRIBUTE_TAG_INFO tag {};
    if (!GetFileInformationByHandleEx(itself.Handle(), FileAttributeTagInfo, &tag, sizeof tag))
        throw win32::LastError();
    return IsReparseTagNameSurrogate(tag.ReparseTag);
}

PathStatus Describe(const Asking& file, bool link)
{
    // A device, a pipe or the console under the name.
    if (GetFileType(file.Handle()) != FILE_TYPE_DISK)
        return {PathKind::Other, link, {}};
    const BY_HANDLE_FILE_INFORMATION information = InformationOf(file);
    const bool folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return {folder ? PathKind::Folder : PathKind::File, link,
            {information.dwVolumeSerialNumber,
             static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow}};
}

}  // namespace

PathStatus StatusOf(const std::string& path)
{
    std::wstring name;
    try {
        name = win32::Wide(path);
    } catch (const Error&) {
        return {PathKind::Missing, false, {}};  // bytes that were never a Windows name
    }
    const Asking itself(name, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!itself.Opened())
        return FailedOpen(false);
    if (GetFileType(itself.Handle()) != FILE_TYPE_DISK || !IsLink(itself, InformationOf(itself)))
        return Describe(itself, false);
    const Asking target(name, 0);
    if (!target.Opened())
        return FailedOpen(true);
    return Describe(target, true);
}

}  // namespace ordwell::os
