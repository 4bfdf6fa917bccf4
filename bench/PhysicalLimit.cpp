/*
 * Reads tables with bare system calls, to give a floor that other readers of the same files can be
 * measured against. The folder reader goes through ForEachEntry and opens each matching file as an
 * OpenFile; the chain reader takes a Layout from the header and then jumps from block to block.
 * The bytes read are mostly thrown away, since the reading itself is the work, and what comes back
 * is a count of tables or blocks. A file that cannot be opened or a folder that cannot be listed
 * ends the run with std::runtime_error. Eviction is a step of its own, to be called before a read
 * that should reach the disk.
 */
#include "bench/PhysicalLimit.h"

#include "format/ParadoxLayout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ordwell::bench {
namespace {

namespace fixed = paradox::fixed_header;

// Owns one descriptor from construction to destruction. It cannot be copied, because two owners
// would close the same number twice. Closing also gives up the lock that LengthLocked took, so the
// lock lasts as long as the object.
class OpenFile {
public:
    explicit OpenFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (fd_ < 0)
            throw std::runtime_error("cannot open " + path);
    }
    ~OpenFile() { close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    void Read(std::uint64_t offset, std::uint8_t* into, std::size_t length) const
    {
        // pread takes its own offset, so reads in any order need no seek. Fewer bytes than asked
        // for, as at the end of the file, count as a failure.
        if (pread(fd_, into, length, static_cast<off_t>(offset)) != static_cast<ssize_t>(length))
            throw std::runtime_error("short read");
    }
    // Its length, from its status, under a shared lock as a reader that lets
    // others read and write takes one.
    std::uint64_t LengthLocked() const
    {
        struct stat status {};
        flock lock {};
        // The zeroed start and length make the lock cover the whole file, however far it grows.
        // F_OFD_SETLK does not wait: a conflicting lock makes it fail at once.
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        if (fstat(fd_, &status) != 0 || fcntl(fd_, F_OFD_SETLK, &lock) != 0)
            throw std::runtime_error("cannot lock");
        return static_cast<std::uint64_t>(status.st_size);
    }

private:
    int fd_;
};

struct Layout {
    std::uint16_t headerSize;
    std::uint32_t blockSize;
    std::uint16_t firstBlock;
    std::uint16_t lastBlock;

    // Blocks are numbered from 1 and follow the header. With a header of 2048 bytes and blocks of
    // 2048, block 3 starts at 2048 + 2 * 2048 = 6144. The 1ull makes the sum 64 bits wide. Block 0
    // means the end of a chain and must not be passed.
    std::uint64_t BlockStart(std::uint16_t block) const { return headerSize + (block - 1ull) * blockSize; }
};

// The fixed part says how long the header is; the rest is read as the reader
// must read it, for the field descriptors.
Layout ReadHeader(const OpenFile& file, std::vector<std::uint8_t>& header)
{
    header.resize(fixed::kSize);
    file.Read(0, header.data(), fixed::kSize);
    const Layout layout {paradox::ReadU16(header, fixed::kHeaderSize),
                         header[fixed::kBlockSizeCode] * paradox::kBlockSizeUnit,
                         paradox::ReadU16(header, fixed::kFirstBlock), paradox::ReadU16(header, fixed::kLastBlock)};
    // Must come before the subtraction below, which would go negative for a shorter header and
    // turn into a huge length.
    if (layout.headerSize < fixed::kSize)
        throw std::runtime_error("header too short");
    header.resize(layout.headerSize);
    file.Read(fixed::kSize, header.data() + fixed::kSize, layout.headerSize - fixed::kSize);
    return layout;
}

bool IsTableName(const char* name)
{
    const std::string text = name;
    // The size test keeps the subtraction in range and asks for at least one character before the
    // ending: "a.DB" passes.
    return name[0] != '.' && text.size() > 3 && strcasecmp(text.c_str() + text.size() - 3, ".db") == 0;
}

// Calls visit(path, type) for each entry of the folder but . and ..
template <typename Visit>
void ForEachEntry(const std::string& folder, Visit visit)
{
    // The listing is closed on every way out, also when visit throws.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing)
        throw std::runtime_error("cannot list " + folder);
    while (const dirent* entry = readdir(listing.get()))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            visit(folder + "/" + entry->d_name, entry->d_type);
}

}  // namespace

std::size_t ReadFolderOpeningTwice(const std::string& folder)
{
    static std::uint8_t buffer[1 << 16];
    std::size_t tables = 0;
    ForEachEntry(folder, [&](const std::string& path, unsigned char type) {
        if (type != DT_REG || !IsTableName(path.substr(path.rfind('/') + 1).c_str()))
            return;
        {
            // The inner scope closes the first descriptor before the second open, so that each
            // table costs two full rounds of open, status, lock and close.
            const OpenFile file(path);
            file.LengthLocked();
            file.Read(fixed::kAutoIncCounter, buffer, paradox::kAutoIncCounterSize);
        }
        const OpenFile file(path);
        const std::uint64_t length = file.LengthLocked();
        // The last read is cut to what is left, since Read throws on a short one: 150000 bytes are
        // read as 65536, 65536 and 18928.
        for (std::uint64_t at = 0; at < length; at += sizeof buffer)
            file.Read(at, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, length - at)));
        ++tables;
    });
    return tables;
}

std::size_t ReadWholeFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    static std::uint8_t buffer[1 << 16];
    std::uint64_t length = 0;
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        length += static_cast<std::uint64_t>(got);
    close(fd);
    constexpr std::uint64_t kHeaderAndBlock = 2048;  // the generated tables' sizes
    // The header takes as much room as one block, hence the 1 taken off: 20480 / 2048 - 1 = 9
    // blocks.
    return static_cast<std::size_t>(length / kHeaderAndBlock - 1);
}

void EvictFromCache(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        throw std::runtime_error("cannot find " + path);
    if (S_ISDIR(status.st_mode)) {
        ForEachEntry(path, [](const std::string& entry, unsigned char) { EvictFromCache(entry); });
        return;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // The kernel drops only clean pages on this advice, so newly written files must have been
    // synced first. The call returns an error number and not -1, hence the test against 0.
    if (fd < 0 || posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0)
        throw std::runtime_error("cannot evict " + path);
    close(fd);
}

std::size_t ReadChainAtLimit(const std::string& path)
{
    const OpenFile file(path);
    std::vector<std::uint8_t> header;
    const Layout layout = ReadHeader(file, header);
    std::size_t blocks = 0;
    std::array<std::uint8_t, paradox::block_header::kSize> links {};
    // The generated tables have no loops; the bound only keeps a damaged file
    // from spinning.
    for (std::uint16_t block = layout.firstBlock; block != 0 && blocks <= UINT16_MAX; ++blocks) {
        file.Read(layout.BlockStart(block), links.data(), links.size());
        block = paradox::ReadU16(links, paradox::block_header::kNext);
    }
    return blocks;
}

}  // namespace ordwell::bench
