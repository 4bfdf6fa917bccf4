#include "os/StandardStreams.h"

#include "os/OutputBuffer.h"
#include "os/win32/LastError.h"
#include "os/win32/Utf16.h"

#include <cstring>
#include <windows.h>

namespace ordwell::os {
namespace {

// Writes to a standard handle itself, past the C runtime, which would turn
// each line feed into CR LF and pass bytes to the console in its code page.
// A console is given the text as UTF-16, with its escape sequences (the
// progress line's) acted on while the buffer lives.
class HandleBuffer : public OutputBuffer {
public:
    explicit HandleBuffer(DWORD which) : handle_(GetStdHandle(which))
    {
        console_ = GetConsoleMode(handle_, &modeBefore_) != 0;
        if (console_)
            SetConsoleMode(handle_, modeBefore_ | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    ~HandleBuffer() override
    {
        sync();
        if (console_)
            SetConsoleMode(handle_, modeBefore_);
    }

    bool ReaderGone() const { return readerGone_; }

private:
    // On a console, a character cut short at the buffer's end waits for the
    // rest of its bytes.
    bool Drain() override
    {
        const std::string_view held(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        const std::size_t kept = console_ ? win32::UnfinishedSequence(held) : 0;
        const std::string_view ready = held.substr(0, held.size() - kept);
        const bool written = console_ ? Show(win32::WideForDisplay(ready)) : Write(ready);
        if (!written)
            refusal_ = win32::LastError();
        std::memmove(buffer_, held.data() + ready.size(), kept);
        setp(buffer_, buffer_ + sizeof buffer_);
        pbump(static_cast<int>(kept));
        return written;
    }

    bool Write(std::string_view bytes)
    {
        const bool written = InPieces(bytes, [&](const char* piece, DWORD size, DWORD* taken) {
            return WriteFile(handle_, piece, size, taken, nullptr);
        });
        // How a pipe says that its reader has closed it.
        if (!written && (GetLastError() == ERROR_NO_DATA || GetLastError() == ERROR_BROKEN_PIPE))
            readerGone_ = true;
        return written;
    }

    bool Show(std::wstring_view text) const
    {
        return InPieces(text, [&](const wchar_t* piece, DWORD size, DWORD* taken) {
            return WriteConsoleW(handle_, piece, size, taken, nullptr);
        });
    }

    // Hands the text to one call after another until all of it is taken;
    // false when a call fails or takes nothing. No more than the buffer holds
    // is ever handed over.
    template <typename Char, typename Call>
    static bool InPieces(std::basic_string_view<Char> text, Call call)
    {
        while (!text.empty()) {
            DWORD taken = 0;
            if (!call(text.data(), static_cast<DWORD>(text.size()), &taken) || taken == 0)
                return false;
            text.remove_prefix(taken);
        }
        return true;
    }

    HANDLE handle_;
    bool console_ = false;
    bool readerGone_ = false;
    DWORD modeBefore_ = 0;
};

// A standard handle's buffer and the stream over it.
struct Channel {
    Channel(DWORD which, std::ios::fmtflags flags) : buffer(which) { stream.setf(flags); }

    HandleBuffer buffer;
    std::ostream stream {&buffer};
};

Channel& OutputChannel()
{
    static Channel out(STD_OUTPUT_HANDLE, {});
    return out;
}

}  // namespace

std::ostream& StandardOutput()
{
    return OutputChannel().stream;
}

std::ostream& StandardError()
{
    static Channel err(STD_ERROR_HANDLE, std::ios::unitbuf);
    return err.stream;
}

bool StandardOutputReaderGone()
{
    return OutputChannel().buffer.ReaderGone();
}

bool IsStandardInput(const std::string& path)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode))
        return CompareStringOrdinal(win32::Wide(path).c_str(), -1, L"CONIN$", -1, TRUE) == CSTR_EQUAL;
    BY_HANDLE_FILE_INFORMATION read {};
    if (!GetFileInformationByHandle(input, &read))
        return false;  // a pipe, which no path names
    const HANDLE named = CreateFileW(win32::Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION file {};
    const bool same = GetFileInformationByHandle(named, &file) && file.dwVolumeSerialNumber == read.dwVolumeSerialNumber
                      && file.nFileIndexHigh == read.nFileIndexHigh && file.nFileIndexLow == read.nFileIndexLow;
    CloseHandle(named);
    return same;
}

std::optional<Error> StandardOutputError()
{
    return OutputChannel().buffer.Refusal();
}

}  // namespace ordwell::os
