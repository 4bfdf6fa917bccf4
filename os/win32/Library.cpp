#include "os/Library.h"

#include "os/Paths.h"
#include "os/win32/LastError.h"
#include "os/win32/Utf16.h"

#include <windows.h>

namespace ordwell::os {

Library::Library(const std::string& path)
{
    // The loader searches for any name that is not a full path, so it is
    // given one; the library's own imports come from its folder and the
    // system's only, never from the current folder or PATH, where a planted
    // library could wait.
    const std::wstring full = win32::Wide(AbsolutePath(path));
    if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw win32::LastError();
    handle_ = LoadLibraryExW(full.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Windows 7 without its loader update knows no such flags: there the
    // library's folder is searched first for its imports, which are all the
    // system's own.
    if (!handle_ && GetLastError() == ERROR_INVALID_PARAMETER)
        handle_ = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!handle_) {
        const Error refusal = win32::LastError();
        throw Error(ErrorKind::Other, refusal.Code(), refusal.what());
    }
}

Library::~Library()
{
    FreeLibrary(static_cast<HMODULE>(handle_));
}

void* Library::Symbol(const char* name) const
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace ordwell::os
