#include "bench/PhysicalLimit.h"

#include <array>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace ordwell::bench {
namespace {

constexpr std::size_t kFixedHeader = 0x58;
constexpr std::size_t kBlockHeader = 6;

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
        if (pread(fd_, into, length, static_cast<off_t>(offset)) != static_cast<ssize_t>(length))
            throw std::runtime_error("short read");
    }

private:
    int fd_;
};

std::uint16_t U16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

struct Layout {
    std::uint16_t headerSize;
    std::uint32_t blockSize;
    std::uint16_t firstBlock;
    std::uint16_t lastBlock;

    std::uint64_t BlockStart(std::uint16_t block) const { return headerSize + (block - 1ull) * blockSize; }
};

// The fixed part says how long the header is; the rest is read as the reader
// must read it, for the field descriptors.
Layout ReadHeader(const OpenFile& file, std::vector<std::uint8_t>& header)
{
    header.resize(kFixedHeader);
    file.Read(0, header.data(), kFixedHeader);
    const Layout layout {U16(&header[0x02]), header[0x05] * 1024u, U16(&header[0x0E]), U16(&header[0x10])};
    if (layout.headerSize < kFixedHeader)
        throw std::runtime_error("header too short");
    header.resize(layout.headerSize);
    file.Read(kFixedHeader, header.data() + kFixedHeader, layout.headerSize - kFixedHeader);
    return layout;
}

bool IsTableName(const char* name)
{
    const std::string text = name;
    return name[0] != '.' && text.size() > 3 && strcasecmp(text.c_str() + text.size() - 3, ".db") == 0;
}

}  // namespace

std::size_t ReadFolderAtLimit(const std::string& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing)
        throw std::runtime_error("cannot list " + folder);
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> block;
    std::size_t tables = 0;
    while (const dirent* entry = readdir(listing.get())) {
        if (entry->d_type != DT_REG || !IsTableName(entry->d_name))
            continue;
        const OpenFile file(folder + "/" + entry->d_name);
        const Layout layout = ReadHeader(file, header);
        if (layout.lastBlock != 0) {
            block.resize(layout.blockSize);
            file.Read(layout.BlockStart(layout.lastBlock), block.data(), block.size());
        }
        ++tables;
    }
    return tables;
}

std::size_t ReadChainAtLimit(const std::string& path)
{
    const OpenFile file(path);
    std::vector<std::uint8_t> header;
    const Layout layout = ReadHeader(file, header);
    std::size_t blocks = 0;
    std::array<std::uint8_t, kBlockHeader> links {};
    // The generated tables have no loops; the bound only keeps a damaged file
    // from spinning.
    for (std::uint16_t block = layout.firstBlock; block != 0 && blocks <= UINT16_MAX; ++blocks) {
        file.Read(layout.BlockStart(block), links.data(), links.size());
        block = U16(links.data());
    }
    return blocks;
}

}  // namespace ordwell::bench
