#pragma once

#include <cstdint>
#include <string>

namespace ordwell {

// Mode words, as the original stream class took them: access in the low bits,
// sharing in the high nibble. Only the two combinations below are implemented.
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmShareDenyNone = 0x0040;

// An open file that is closed when the object goes. Opens existing files only.
//
// Sharing is emulated with whole-file open-file-description locks, which are per
// handle like Windows share modes and visible to other fcntl users:
//  - fmOpenRead | fmShareDenyNone takes a read lock; it fails only when someone
//    holds a write lock;
//  - fmOpenReadWrite (no share flag: exclusive) takes a write lock, so it fails
//    against any lock, and it also refuses while any other handle on the file is
//    open in a process it can see under /proc, this one included.
// A file with no write permission bit at all stands for the read-only attribute
// and cannot be opened for writing, not even by root.
class TFileStream {
public:
    // Throws EFOpenError "Cannot open file "<full path>". <system text>".
    TFileStream(const std::string& path, std::uint16_t mode);
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Moves to an offset from the start of the file; past the end is allowed.
    // Returns the new position, or -1 when the system refuses.
    std::int64_t Seek(std::int64_t offset);
    // Both return the number of bytes transferred; a failed call counts as 0.
    std::int32_t Read(void* buffer, std::int32_t count);
    std::int32_t Write(const void* buffer, std::int32_t count);
    // Reads exactly count bytes or throws EReadError "Stream read error".
    void ReadBuffer(void* buffer, std::int32_t count);

private:
    int fd_ = -1;
};

}  // namespace ordwell
