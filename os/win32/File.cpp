#include "os/File.h"

#include "os/FileFaults.h"
#include "os/Paths.h"
#include "os/win32/LastError.h"
#include "os/win32/ReadAt.h"
#include "os/win32/RelativeOpen.h"
#include "os/win32/Utf16.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>
#include <windows.h>
#include <winnetwk.h>
#include <winternl.h>

namespace ordwell::os {
namespace {

// Throws the failure a test injected for this step, once.
void Injected(faults::FileStep step)
{
    if (const auto code = faults::TakeInjected(step))
        throw win32::SystemError(static_cast<DWORD>(*code));
}

HANDLE AsHandle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

OVERLAPPED At(std::uint64_t offset)
{
    OVERLAPPED at {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// One ReadFile or WriteFile moves at most this much.
DWORD OneCall(std::size_t wanted)
{
    return static_cast<DWORD>(std::min<std::size_t>(wanted, std::numeric_limits<DWORD>::max()));
}

Error NotARegularFile()
{
    return Error(ErrorKind::NotRegularFile, 0, "Not a regular file");
}

// Why the open failed. A folder refuses an open without backup semantics as
// access denied; it is told apart so that callers can see that the name leads
// to no file, while the message keeps the system's own words.
Error OpenRefusal(const std::wstring& path)
{
    const Error refusal = win32::LastError();
    if (refusal.Code() == ERROR_ACCESS_DENIED) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return Error(ErrorKind::NotRegularFile, refusal.Code(), refusal.what());
    }
    return refusal;
}

MountKind MountOf(HANDLE handle)
{
    // Only a file on another machine has a remote protocol.
    FILE_REMOTE_PROTOCOL_INFO remote {};
    if (!GetFileInformationByHandleEx(handle, FileRemoteProtocolInfo, &remote, sizeof remote))
        return MountKind::Local;
    switch (remote.Protocol) {
    case WNNC_NET_SMB: return MountKind::Smb;
    case WNNC_NET_MS_NFS: return MountKind::Nfs;
    default: return MountKind::OtherNetwork;
    }
}

struct Admitted {
    FileIdentity identity;
    std::uint64_t length;
    std::optional<MountKind> mount = std::nullopt;  // an exclusive open's
};

Admitted IdentityAndLength(const BY_HANDLE_FILE_INFORMATION& information)
{
    return {{information.dwVolumeSerialNumber,
             static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow},
            static_cast<std::uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow};
}

// Which file the handle is, and how long; closes it and throws when the
// system will not say.
Admitted Known(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information {};
    if (!GetFileInformationByHandle(handle, &information)) {
        const Error error = win32::LastError();
        CloseHandle(handle);
        throw error;
    }
    return IdentityAndLength(information);
}

// Refuses anything but a file on a disk before the first read: a pipe, a
// console or a device under the name could block or have effects of its own,
// and a raw volume answers no question about files.
Admitted Admit(HANDLE handle, Sharing sharing, ExclusiveRules rules)
{
    if (GetFileType(handle) != FILE_TYPE_DISK)
        throw NotARegularFile();
    BY_HANDLE_FILE_INFORMATION information {};
    if (!GetFileInformationByHandle(handle, &information))
        throw NotARegularFile();
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw NotARegularFile();
    // Windows refuses write access to a read-only file for everybody, but a
    // system that keeps the attribute as POSIX permissions (Wine run as root,
    // some network shares) may grant it: asked again of the open file.
    if (sharing == Sharing::Exclusive && (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        throw win32::SystemError(ERROR_ACCESS_DENIED);
    Admitted admitted = IdentityAndLength(information);
    if (sharing == Sharing::DenyNone)
        return admitted;
    admitted.mount = MountOf(handle);
    if (!rules.allowNetwork && !ExclusiveKeepsOthersOut(*admitted.mount))
        throw Error(ErrorKind::NetworkShare, static_cast<int>(*admitted.mount),
                    "The file lies where not every program that has it open can be seen");
    return admitted;
}

// A writer never goes through a link: whoever may plant one in a shared
// folder would choose the file written. The name is opened itself first; a
// reparse point of another kind (a deduplicated or cloud file) is opened
// again through its filter, and must be the same file.
template <typename Open>
HANDLE OpenNotThroughALink(const Open& open)
{
    const HANDLE itself = open(true);
    FILE_ATTRIBUTE_TAG_INFO tag {};
    if (!GetFileInformationByHandleEx(itself, FileAttributeTagInfo, &tag, sizeof tag)) {
        CloseHandle(itself);
        throw NotARegularFile();  // no file on a disk answers so
    }
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return itself;
    const Error refusal(ErrorKind::Link, ERROR_CANT_ACCESS_FILE, "The name is a link, which is not written through");
    if (IsReparseTagNameSurrogate(tag.ReparseTag)) {
        CloseHandle(itself);
        throw refusal;
    }
    const FileIdentity named = Known(itself).identity;
    CloseHandle(itself);
    const HANDLE through = open(false);
    if (Known(through).identity != named) {
        CloseHandle(through);
        throw refusal;
    }
    return through;
}

}  // namespace

File::File(const PathAt& path, Sharing sharing, ExclusiveRules rules)
    : File(path.FolderHandle(), path.name, sharing, rules)
{
}

File::File(std::intptr_t folder, const std::string& name, Sharing sharing, ExclusiveRules rules) : sharing_(sharing)
{
    // The system's own share modes: a reader lets others read and write; the
    // exclusive open shares nothing, so it fails with a sharing violation
    // while anyone has the file open and keeps every other open out. A file
    // with the read-only attribute refuses write access to everybody.
    const bool exclusive = sharing == Sharing::Exclusive;
    const DWORD access = exclusive ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    const DWORD share = exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
    const auto open = [&](bool reparsePointItself) {
        if (folder == kCurrentFolder) {
            const std::wstring path = win32::Wide(name);
            const HANDLE opened =
                CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | (reparsePointItself ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
            if (opened == INVALID_HANDLE_VALUE)
                throw OpenRefusal(path);
            return opened;
        }
        return win32::OpenWithin(reinterpret_cast<HANDLE>(folder), name, access, share,
                                 FILE_NON_DIRECTORY_FILE | (reparsePointItself ? FILE_OPEN_REPARSE_POINT : 0));
    };
    const HANDLE handle = exclusive ? OpenNotThroughALink(open) : open(false);
    try {
        const Admitted admitted = Admit(handle, sharing, rules);
        identity_ = admitted.identity;
        lengthAtOpen_ = admitted.length;
        heldOn_ = admitted.mount;
    } catch (...) {
        CloseHandle(handle);
        throw;
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
}

File File::CreateNew(const PathAt& path, const File&)
{
    // Shares nothing, and may be renamed and removed through this handle.
    constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (!path.folder) {
        handle = CreateFileW(win32::Wide(path.name).c_str(), kAccess, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            throw win32::LastError();
    } else {
        handle = win32::OpenWithin(AsHandle(path.FolderHandle()), path.name, kAccess, 0, FILE_NON_DIRECTORY_FILE,
                                   FILE_CREATE);
    }
    BY_HANDLE_FILE_INFORMATION information {};
    if (!GetFileInformationByHandle(handle, &information)) {
        const Error error = win32::LastError();
        // Made, but not known: taken away again.
        FILE_DISPOSITION_INFO remove {TRUE};
        SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove);
        CloseHandle(handle);
        throw error;
    }
    return File(reinterpret_cast<std::intptr_t>(handle), Sharing::Exclusive, IdentityAndLength(information).identity,
                0);
}

File File::SecondHandle(std::intptr_t handle)
{
    HANDLE second = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(GetCurrentProcess(), AsHandle(handle), GetCurrentProcess(), &second, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        throw win32::LastError();
    const Admitted known = Known(second);
    return File(reinterpret_cast<std::intptr_t>(second), Sharing::DenyNone, known.identity, known.length);
}

File::File(File&& other) noexcept
    : handle_(other.handle_), sharing_(other.sharing_), leased_(other.leased_), identity_(other.identity_),
      lengthAtOpen_(other.lengthAtOpen_), heldOn_(other.heldOn_)
{
    other.handle_ = -1;
}

File::~File()
{
    if (handle_ != -1)
        CloseHandle(AsHandle(handle_));
}

MountKind File::Mount() const
{
    return heldOn_ ? *heldOn_ : MountOf(AsHandle(handle_));
}

MountKind MountNow(const PathAt& path)
{
    // Only the attributes: opening so neither reads the file nor stands in
    // another program's way.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (!path.folder) {
        const std::wstring wide = win32::Wide(path.name);
        handle = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            throw win32::LastError();
    } else {
        handle = win32::OpenWithin(AsHandle(path.FolderHandle()), path.name, FILE_READ_ATTRIBUTES, kShareAll, 0);
    }
    const MountKind mount = MountOf(handle);
    CloseHandle(handle);
    return mount;
}

bool ExclusiveKeepsOthersOut(MountKind mount)
{
    // An SMB server enforces every client's share modes; other network file
    // systems need not.
    return mount == MountKind::Local || mount == MountKind::Smb;
}

bool File::StillExclusive() const
{
    // The share modes hold until the handle is closed.
    return true;
}

std::size_t win32::ReadAt(HANDLE handle, std::uint64_t offset, std::span<std::uint8_t> into)
{
    std::size_t done = 0;
    while (done < into.size()) {
        OVERLAPPED at = At(offset + done);
        DWORD got = 0;
        if (!ReadFile(handle, into.data() + done, OneCall(into.size() - done), &got, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            throw win32::LastError();
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

std::size_t File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    return win32::ReadAt(AsHandle(handle_), offset, into);
}

std::size_t File::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    Injected(faults::FileStep::Write);
    OVERLAPPED at = At(offset);
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), bytes.data(), OneCall(bytes.size()), &written, &at))
        throw win32::LastError();
    return written;
}

std::optional<std::size_t> File::WriteAtWhileExclusive(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    // The share modes keep everybody else out until the handle is closed.
    return WriteAt(offset, bytes);
}

void File::Sync()
{
    Injected(faults::FileStep::Sync);
    if (!FlushFileBuffers(AsHandle(handle_)))
        throw win32::LastError();
}

void File::ReplaceName(const PathAt&, const PathAt& to)
{
    Injected(faults::FileStep::Rename);
    // The native call, which takes the name inside the folder held open (the
    // Win32 one would make it a path from the current folder), or else the
    // path made whole in the system's own form.
    const std::wstring name = to.folder ? win32::Wide(to.name) : L"\\??\\" + win32::Wide(AbsolutePath(to.name));
    std::vector<std::uint8_t> room(offsetof(FILE_RENAME_INFORMATION, FileName) + (name.size() + 1) * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(room.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = to.folder ? AsHandle(to.FolderHandle()) : nullptr;
    rename->FileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), rename->FileName);
    IO_STATUS_BLOCK status {};
    const NTSTATUS result = NtSetInformationFile(AsHandle(handle_), &status, rename, static_cast<ULONG>(room.size()),
                                                 FileRenameInformation);
    if (!NT_SUCCESS(result))
        throw win32::SystemError(RtlNtStatusToDosError(result));
}

void File::SyncName(const PathAt&)
{
    // Written through: the file's metadata, its name among them, goes with it.
    Sync();
}

void File::Remove(const PathAt&)
{
    FILE_DISPOSITION_INFO remove {TRUE};
    const bool removed = SetFileInformationByHandle(AsHandle(handle_), FileDispositionInfo, &remove, sizeof remove);
    const DWORD error = GetLastError();
    Close();
    if (!removed)
        throw win32::SystemError(error);
}

void File::Close()
{
    const HANDLE handle = AsHandle(handle_);
    handle_ = -1;
    // Never repeated: the handle is gone whatever CloseHandle says.
    const bool closed = CloseHandle(handle);
    const DWORD error = GetLastError();
    Injected(faults::FileStep::Close);
    if (!closed)
        throw win32::SystemError(error);
}

}  // namespace ordwell::os
