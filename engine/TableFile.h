#pragma once

#include "os/File.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace ordwell::engine {

// Whether a read may take a window of what follows: yes where the next read
// is likely to go on forward, no where it is known to jump.
enum class ReadAhead { Allowed, Never };

// A table file opened for reading, letting others read and write it, and
// refused while someone holds it exclusively. Its length is taken once, at the
// open. One object can read many files in turn, each in the room that the
// read window took for the one before.
class TableFile {
public:
    // A file no longer than this is read whole at its first read: a chain
    // that jumps about it then costs that one read, not one for each jump,
    // nor windows that read the same bytes again.
    static constexpr std::uint64_t kReadWhole = 256 * 1024;

    TableFile() = default;  // none open yet
    // The name in the folder of this handle, or os::kCurrentFolder. Throws
    // Failure: no such file, not a regular file, cannot be opened, or held
    // exclusively by someone else.
    TableFile(std::intptr_t folder, const std::string& name);
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Closes the file open before, then opens this one as the constructor
    // does; closed when that throws.
    void Open(std::intptr_t folder, const std::string& name);
    // The same for the file that the caller holds open as this handle, read
    // through a handle of its own that takes no lock: whatever the caller
    // holds it by stays as it is.
    void OpenHeld(std::intptr_t file);
    void Close() noexcept;

    std::uint64_t Length() const { return length_; }
    os::FileIdentity Identity() const { return file_->Identity(); }
    // Throws Failure.
    os::MountKind Mount() const;
    // Fills the buffer from the offset or throws Failure (read failure).
    void ReadAt(std::uint64_t offset, std::span<std::uint8_t> into, ReadAhead ahead = ReadAhead::Allowed) const
    {
        const std::span<const std::uint8_t> bytes = View(offset, into.size(), ahead);
        std::copy(bytes.begin(), bytes.end(), into.begin());
    }
    // The same bytes where they lie in the read window, not copied: valid
    // until the next read. Bytes the window holds already, the common case,
    // cost no call.
    std::span<const std::uint8_t> View(std::uint64_t offset, std::size_t length,
                                       ReadAhead ahead = ReadAhead::Allowed) const
    {
        const std::uint64_t windowEnd = windowStart_ + windowLength_;
        if (offset < windowStart_ || offset > windowEnd || length > windowEnd - offset)
            FillWindow(offset, length, ahead);
        previousEnd_ = offset + length;
        return {buffer_ + (offset - windowStart_), length};
    }
private:
    // Where the window's bytes start inside their room. Copying from the
    // system's cache into memory that lies a few bytes further into its page
    // than the file's bytes lie into theirs takes several times as long on
    // some processors, and an allocation of this size starts 16 bytes into a
    // page; block starts and the file's start lie at multiples of this.
    static constexpr std::size_t kBufferAlignment = 64;

    void FillWindow(std::uint64_t offset, std::size_t needed, ReadAhead ahead) const;
    // Reads up to into.size() bytes, at least `needed`, or throws Failure.
    std::size_t ReadAtLeast(std::uint64_t offset, std::span<std::uint8_t> into, std::size_t needed) const;

    std::optional<os::File> file_;
    std::uint64_t length_ = 0;
    // The last bytes read from the file. A read that goes on close behind the
    // one before takes a whole window, so that walking a chain of small blocks
    // in file order costs one system call per window instead of one per
    // block; any other read takes only what it asks for.
    // Left uninitialised: only bytes read from the file are ever copied out.
    // Kept for the next file opened.
    mutable std::unique_ptr<std::uint8_t[]> room_;
    mutable std::uint8_t* buffer_ = nullptr;  // in room_, on a boundary of kBufferAlignment
    mutable std::size_t capacity_ = 0;
    mutable std::uint64_t windowStart_ = 0;
    mutable std::size_t windowLength_ = 0;
    mutable std::uint64_t previousEnd_ = 0;  // where the read before ended
};

}  // namespace ordwell::engine
