/*
 * Builds an Error from a Windows error code: a kind that callers can branch on, the number itself
 * and the system's text for it. LastError reads the code the thread holds at that moment, so it
 * must come right after the failed call, before another call can replace it.
 */
#include "os/win32/LastError.h"

#include "os/win32/Utf16.h"

#include <memory>
#include <string>
#include <windows.h>

namespace ordwell::os::win32 {
namespace {

ErrorKind KindOf(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    // Wide throws this code for bytes that are not UTF-8: no file can have such a name, so it
    // counts as not found.
    case ERROR_NO_UNICODE_TRANSLATION: return ErrorKind::NotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return ErrorKind::Busy;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED: return ErrorKind::Denied;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return ErrorKind::Exists;
    default: return ErrorKind::Other;
    }
}

std::string MessageText(DWORD code)
{
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through this
    // argument, hence the cast. IGNORE_INSERTS leaves marks such as %1 as they are, since no
    // values are passed for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(buffer, LocalFree);
    if (length == 0)
        return "System error " + std::to_string(code);
    return Narrow({buffer, length});
}

}  // namespace

Error SystemError(unsigned long code)
{
    return Error(KindOf(code), static_cast<int>(code), MessageText(code));
}

Error LastError()
{
    return SystemError(GetLastError());
}

}  // namespace ordwell::os::win32
