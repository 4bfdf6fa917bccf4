#include "os/AppendFile.h"

#include "os/win32/LastError.h"
#include "os/win32/Utf16.h"

#include <windows.h>

namespace ordwell::os {
namespace {

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

AppendFile::AppendFile(const std::string& path)
    : handle_(reinterpret_cast<std::intptr_t>(CreateFileW(win32::Wide(path).c_str(), FILE_APPEND_DATA,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                                          FILE_ATTRIBUTE_NORMAL, nullptr)))
{
    if (Handle(handle_) == INVALID_HANDLE_VALUE)
        throw win32::LastError();
}

AppendFile::~AppendFile()
{
    CloseHandle(Handle(handle_));
}

void AppendFile::Append(std::string_view record)
{
    while (!record.empty()) {
        DWORD written = 0;
        if (!WriteFile(Handle(handle_), record.data(), static_cast<DWORD>(record.size()), &written, nullptr))
            throw win32::LastError();
        record.remove_prefix(written);
    }
    // A console or a pipe holds nothing to store.
    if (!FlushFileBuffers(Handle(handle_)) && GetLastError() != ERROR_INVALID_HANDLE
        && GetLastError() != ERROR_INVALID_FUNCTION)
        throw win32::LastError();
}

}  // namespace ordwell::os
