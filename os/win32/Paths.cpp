#include "os/Paths.h"

#include "os/Error.h"
#include "os/win32/Utf16.h"

#include <windows.h>

namespace ordwell::os {

std::string AbsolutePath(const std::string& path)
{
    try {
        const std::wstring name = win32::Wide(path);
        std::wstring full(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
            if (length == 0)
                return path;
            if (length < full.size()) {
                full.resize(length);
                return win32::Narrow(full);
            }
            full.resize(length);  // the room needed, its terminator included
        }
    } catch (const Error&) {
        return path;  // no Windows name: said as it was given
    }
}

std::string ProgramFolder()
{
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length < program.size()) {
            program.resize(length);
            break;
        }
        program.resize(program.size() * 2);  // cut short: a long path
    }
    return win32::Narrow(program.substr(0, program.find_last_of(L'\\') + 1));
}

std::vector<std::string> ProgramLibraryFolders()
{
    const std::string folder = ProgramFolder();
    // Without the program's own path no folder can be trusted to hold it.
    if (folder.empty())
        return {};
    return {folder.substr(0, folder.size() - 1)};
}

}  // namespace ordwell::os
