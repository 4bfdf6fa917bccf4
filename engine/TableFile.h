#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ordwell::engine {

// A table file opened for reading under a whole-file shared lock, which is
// released when the object goes. Its length is taken once, at the open.
class TableFile {
public:
    // Throws Failure: no such file, not a regular file, cannot be opened, or
    // someone holds a write lock on it.
    explicit TableFile(const std::string& path);
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    std::uint64_t Length() const { return length_; }
    // Fills the buffer from the offset or throws Failure (read failure).
    void ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const;

private:
    void FillWindow(std::uint64_t offset, std::size_t needed) const;

    int fd_ = -1;
    std::uint64_t length_ = 0;
    // The last bytes read from the file. A read that goes on forward from the
    // one before takes a whole window, so that walking a chain whose blocks lie
    // in file order costs one system call per window instead of one per block;
    // a read that jumps takes only what it asks for.
    // Left uninitialised: only bytes read from the file are ever copied out.
    mutable std::unique_ptr<std::uint8_t[]> buffer_;
    mutable std::size_t capacity_ = 0;
    mutable std::uint64_t windowStart_ = 0;
    mutable std::size_t windowLength_ = 0;
};

}  // namespace ordwell::engine
