#include "engine/TableFile.h"

#include "engine/Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordwell::engine {
namespace {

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
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = ::pread(fd_, into.data() + done, into.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure(kReadFailure, std::strerror(errno));
        if (got == 0)
            throw Failure(kReadFailure, "The file ended at byte " + std::to_string(offset + done)
                                            + " while " + std::to_string(into.size())
                                            + " bytes were read from byte " + std::to_string(offset)
                                            + ".");
        done += static_cast<std::size_t>(got);
    }
}

}  // namespace ordwell::engine
