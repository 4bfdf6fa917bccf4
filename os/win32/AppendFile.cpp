/*
 * Keeps a file open to read it at given offsets and to add records at its end. Append writes a
 * record piece by piece, flushes it, and on a failure tries to cut the file back to where the
 * record began before it throws. A failure can be planted for the next Append through two
 * variables that belong to no single AppendFile object.
 */
#include "os/AppendFile.h"

#include "os/win32/LastError.h"
#include "os/win32/ReadAt.h"
#include "os/win32/Utf16.h"

#include <algorithm>
#include <utility>
#include <windows.h>

namespace ordwell::os {
namespace {

// Set by FailNextAppend and taken by the next Append on whichever object; landedBeforeFailure
// counts only while this holds a code.
std::optional<int> appendFailure;
std::size_t landedBeforeFailure = 0;

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

std::uint64_t SizeOf(HANDLE handle)
{
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(handle, &size))
        throw win32::LastError();
    return static_cast<std::uint64_t>(size.QuadPart);
}

// Cuts the file back to where a record began, unless something was appended
// after the record's bytes.
void CutBack(HANDLE handle, std::uint64_t begin, std::uint64_t end)
{
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(handle, &size) || static_cast<std::uint64_t>(size.QuadPart) != end)
        return;
    FILE_END_OF_FILE_INFO cut {};
    cut.EndOfFile.QuadPart = static_cast<LONGLONG>(begin);
    SetFileInformationByHandle(handle, FileEndOfFileInfo, &cut, sizeof cut);
}

}  // namespace

AppendFile::AppendFile(const std::string& path)
{
    // Written to only at its end; the right to write anywhere is for cutting a
    // failed record off again.
    const std::wstring wide = win32::Wide(path);
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | FILE_WRITE_DATA | FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Taken before GetFileAttributesW, which may overwrite the thread's last error.
        const Error refusal = win32::LastError();
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            throw Error(ErrorKind::NotRegularFile, refusal.Code(), "Not a regular file");
        throw refusal;
    }
    BY_HANDLE_FILE_INFORMATION information {};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information)) {
        // The destructor does not run when a constructor throws, so the handle must be closed
        // here.
        CloseHandle(handle);
        throw Error(ErrorKind::NotRegularFile, 0, "Not a regular file");
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    identity_ = {information.dwVolumeSerialNumber,
                 static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
    lengthAtOpen_ = static_cast<std::uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
}

AppendFile::~AppendFile()
{
    CloseHandle(Handle(handle_));
}

std::string AppendFile::ReadAt(std::uint64_t offset, std::size_t count) const
{
    std::string bytes(count, '\0');
    // Shortened to what was really read: a range that reaches past the end of the file gives fewer
    // bytes, or none.
    bytes.resize(win32::ReadAt(Handle(handle_), offset,
                               {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()}));
    return bytes;
}

void AppendFile::Append(std::string_view record)
{
    const HANDLE handle = Handle(handle_);
    const std::optional<int> injected = std::exchange(appendFailure, std::nullopt);
    std::size_t allowed = injected ? std::min(landedBeforeFailure, record.size()) : record.size();
    // Where the record begins: the end of the file before it.
    const std::uint64_t begin = SizeOf(handle);
    std::uint64_t end = begin;
    // The error code comes in as an argument, so it is fetched before the calls in CutBack can
    // replace it.
    const auto fail = [&](DWORD error) {
        if (end != begin)
            CutBack(handle, begin, end);
        throw win32::SystemError(error);
    };
    while (!record.empty()) {
        // Reached only with an injected failure, as otherwise allowed stays equal to what is left
        // of the record. For a record of 10 bytes and landed 4, four bytes are written, allowed
        // drops to 0 and the next round fails.
        if (allowed == 0)
            fail(static_cast<DWORD>(*injected));
        // At the end of the file, wherever that is at the moment of the write.
        OVERLAPPED atTheEnd {};
        atTheEnd.Offset = 0xFFFFFFFF;
        atTheEnd.OffsetHigh = 0xFFFFFFFF;
        DWORD written = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(record.size(), allowed));
        if (!WriteFile(handle, record.data(), wanted, &written, &atTheEnd))
            fail(GetLastError());
        // A write that succeeds without moving a byte would otherwise keep this loop going for
        // ever.
        if (written == 0)
            fail(ERROR_DISK_FULL);
        // Counted from our own bytes, not asked of the system, so that CutBack can notice another
        // writer. With begin 100 and 4 bytes landed, end is 104: a file of 104 bytes is cut to
        // 100, one of 120 is left alone.
        end += written;
        record.remove_prefix(written);
        allowed -= written;
    }
    // An injected failure also comes when landed covers the whole record, which by now is in the
    // file and is cut off again.
    if (injected)
        fail(static_cast<DWORD>(*injected));
    if (!FlushFileBuffers(handle))
        fail(GetLastError());
}

void faults::FailNextAppend(std::optional<int> code, std::size_t landed)
{
    appendFailure = code;
    landedBeforeFailure = landed;
}

}  // namespace ordwell::os
