/*
 * Opens a name relative to a folder handle through NtCreateFile, and tells whether an open handle
 * is itself a link. The native call returns an NTSTATUS and sets no last error, so OpenWithin
 * translates the status before SystemError builds the Error, while IsNameSurrogate can use
 * LastError.
 */
#include "os/win32/RelativeOpen.h"

#include "os/win32/LastError.h"
#include "os/win32/Utf16.h"

#include <winternl.h>

namespace ordwell::os::win32 {
namespace {

constexpr NTSTATUS kFileIsADirectory = static_cast<NTSTATUS>(0xC00000BA);

}  // namespace

HANDLE OpenWithin(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG sharing, ULONG options,
                  ULONG disposition)
{
    std::wstring wide = Wide(name);
    // Both lengths count bytes, not characters, and leave out the terminator: a name of 5 units
    // gives 10. The structure only points into wide, which has to live until the call is done.
    UNICODE_STRING objectName {static_cast<USHORT>(wide.size() * sizeof(wchar_t)),
                               static_cast<USHORT>(wide.size() * sizeof(wchar_t)), wide.data()};
    // Case-insensitive, as every Win32 open is.
    OBJECT_ATTRIBUTES attributes {};
    InitializeObjectAttributes(&attributes, &objectName, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK status {};
    HANDLE handle = INVALID_HANDLE_VALUE;
    // FILE_SYNCHRONOUS_IO_NONALERT is refused unless SYNCHRONIZE is among the access rights, so
    // both are added whatever the caller asks for.
    const NTSTATUS result = NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &status, nullptr,
                                         FILE_ATTRIBUTE_NORMAL, sharing, disposition,
                                         options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (NT_SUCCESS(result))
        return handle;
    const Error refusal = SystemError(RtlNtStatusToDosError(result));
    // The raw status is compared because its Win32 code is plain access denied, which KindOf would
    // report as Denied.
    if (result == kFileIsADirectory)
        throw Error(ErrorKind::NotRegularFile, refusal.Code(), refusal.what());
    throw refusal;
}

bool IsNameSurrogate(HANDLE handle)
{
    FILE_ATTRIBUTE_TAG_INFO tag {};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
        throw LastError();
    return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(tag.ReparseTag);
}

}  // namespace ordwell::os::win32
