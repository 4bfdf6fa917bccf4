#pragma once

#include <cstdint>

namespace ordwell::os {

// Which file an open handle refers to, whatever name it was opened by: device
// and inode on POSIX, volume serial number and file index on Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

}  // namespace ordwell::os
