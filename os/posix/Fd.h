#pragma once

#include "os/Folder.h"

#include <cstdint>
#include <span>
#include <fcntl.h>
#include <unistd.h>

namespace ordwell::os::posix {

// Closes the descriptor when it goes.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Up to into.size() bytes of the file from the offset; fewer only where the
// file ends. Throws os::Error.
std::size_t ReadAt(int fd, std::uint64_t offset, std::span<std::uint8_t> into);

// What a name in this folder is looked up from: the folder's descriptor, or
// for the current folder AT_FDCWD.
inline int AtFolder(std::intptr_t folder)
{
    return folder == kCurrentFolder ? AT_FDCWD : static_cast<int>(folder);
}

}  // namespace ordwell::os::posix
