#pragma once

#include <cstdint>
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
    int fd_ = -1;
    std::uint64_t length_ = 0;
};

}  // namespace ordwell::engine
