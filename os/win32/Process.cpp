#include "os/Process.h"

#include "os/win32/LastError.h"
#include "os/win32/Utf16.h"

#include <memory>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

namespace ordwell::os {

void PrepareProcess()
{
    // A drive without a disk or a failing network share must fail the call,
    // not stop the program at a box that waits for someone to click it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Whatever is loaded later comes from the system's folder only, never
    // from the current folder or PATH. Windows 7 has the call only with an
    // update, so it is looked up; without it the current folder at least is
    // left out of the search.
    using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (!setDefaultDllDirectories || !setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryW(L"");
}

// Writing to a pipe whose reader has gone fails as a write here already.
void IgnoreBrokenPipes() {}

std::vector<std::string> ProgramArguments(int, char*[])
{
    int count = 0;
    wchar_t** const split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        throw win32::LastError();
    const std::unique_ptr<wchar_t*, decltype(&LocalFree)> owned(split, LocalFree);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(win32::Narrow(split[i]));
    return arguments;
}

namespace {

// A name that a call fills in, given room for UNLEN or MAX_COMPUTERNAME_LENGTH
// and more; empty when the call fails.
template <typename Call>
std::string NameFrom(Call call)
{
    wchar_t name[260] = {};
    DWORD size = 260;
    if (!call(name, &size))
        return {};
    return win32::Narrow(std::wstring(name, wcsnlen(name, 260)));
}

}  // namespace

std::string UserName()
{
    return NameFrom([](wchar_t* name, DWORD* size) { return GetUserNameW(name, size); });
}

std::string HostName()
{
    return NameFrom([](wchar_t* name, DWORD* size) { return GetComputerNameW(name, size); });
}

}  // namespace ordwell::os
