// ordwell_test_holder <hold> <path>: holds the file as HeldFile asked, says
// 'y' (held) or 'n' on standard output, and lets go when its standard input
// ends.
#include <cwchar>
#include <windows.h>

namespace {

HANDLE Open(const wchar_t* path, DWORD access, DWORD sharing)
{
    return CreateFileW(path, access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool Hold(const wchar_t* hold, const wchar_t* path)
{
    if (std::wcscmp(hold, L"open") == 0)
        return Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE) != INVALID_HANDLE_VALUE;
    if (std::wcscmp(hold, L"read-lock") == 0)
        return Open(path, GENERIC_READ, FILE_SHARE_READ) != INVALID_HANDLE_VALUE;
    if (std::wcscmp(hold, L"write-lock") == 0)
        return Open(path, GENERIC_READ | GENERIC_WRITE, 0) != INVALID_HANDLE_VALUE;
    return false;
}

}  // namespace

int main()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const char status = count == 3 && Hold(arguments[1], arguments[2]) ? 'y' : 'n';
    DWORD moved = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), &status, 1, &moved, nullptr);
    char ignored;
    ReadFile(GetStdHandle(STD_INPUT_HANDLE), &ignored, 1, &moved, nullptr);
    return 0;
}
