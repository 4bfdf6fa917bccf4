#include "engine/TableFile.h"

#include "engine/Failure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordwell::engine {
namespace {

// Enough for 32 blocks of 2 KiB, the commonest size, in one read.
constexpr std::size_t kWindowSize = 64 * 1024;
// A read that starts at most this far past the one before goes on forward.
// Block headers of 4 KiB blocks or smaller lie on every page, so a window
// over them takes no page from the disk that single reads would not; with
// larger blocks it would, and their chains are read block by block.
constexpr std::uint64_t kForwardGap = 4096;

// Opened non-blocking: a FIFO under a table's name must not stall the open.
int OpenForReading(const std::string& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        return fd;
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
        throw Failure(kNoSuchTable);
    throw Failure(kCannotOpenFile, std::strerror(error));
}

// A shared lock on the whole file, as other readers take it; only a writer's
// lock stands in its way.
void LockForReading(int fd)
{
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return;
    const int error = errno;
    if (error == EAGAIN || error == EACCES)
        throw Failure(kTableBusy);
    throw Failure(kCannotOpenFile, std::strerror(error));
}

}  // namespace

TableFile::TableFile(const std::string& path) : fd_(OpenForReading(path))
{
    try {
        struct stat status {};
        if (fstat(fd_, &status) != 0)
            throw Failure(kCannotOpenFile, std::strerror(errno));
        if (!S_ISREG(status.st_mode))
            throw Failure(kUnknownTableType, "The path names no regular file.");
        length_ = static_cast<std::uint64_t>(status.st_size);
        LockForReading(fd_);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

TableFile::~TableFile()
{
    ::close(fd_);
}

void TableFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    const std::uint64_t windowEnd = windowStart_ + windowLength_;
    if (offset < windowStart_ || offset > windowEnd || into.size() > windowEnd - offset)
        FillWindow(offset, into.size());
    std::copy_n(buffer_.get() + (offset - windowStart_), into.size(), into.begin());
}

void TableFile::FillWindow(std::uint64_t offset, std::size_t needed) const
{
    const std::uint64_t previousEnd = windowStart_ + windowLength_;
    const bool forward = offset >= previousEnd && offset - previousEnd <= kForwardGap;
    const std::uint64_t rest = offset < length_ ? length_ - offset : 0;
    // Never less than asked for, so that a file that ends early says so below.
    const std::size_t wanted =
        forward ? std::max<std::size_t>(needed, std::min<std::uint64_t>(kWindowSize, rest)) : needed;
    if (capacity_ < wanted) {
        buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(wanted);
        capacity_ = wanted;
    }
    windowStart_ = offset;
    windowLength_ = 0;
    while (windowLength_ < wanted) {
        const ssize_t got = ::pread(fd_, buffer_.get() + windowLength_, wanted - windowLength_,
                                    static_cast<off_t>(offset + windowLength_));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure(kReadFailure, std::strerror(errno));
        // The file may have shrunk since it was opened; what was read still holds.
        if (got == 0)
            break;
        windowLength_ += static_cast<std::size_t>(got);
    }
    if (windowLength_ < needed)
        throw Failure(kReadFailure, "The file ended at byte " + std::to_string(offset + windowLength_) + " while "
                                        + std::to_string(needed) + " bytes were read from byte "
                                        + std::to_string(offset) + ".");
}

}  // namespace ordwell::engine
