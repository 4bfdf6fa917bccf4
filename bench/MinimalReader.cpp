#include "bench/MinimalReader.h"

#include "bench/ProcessStats.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

constexpr char kReaderOption[] = "--read-tables-of";
constexpr char kWholeReaderOption[] = "--read-whole-tables-of";

std::vector<std::string> ReaderArguments(const std::string& folder, ReaderTakes takes)
{
    return {takes == ReaderTakes::Start ? kReaderOption : kWholeReaderOption, folder};
}

// Reads what the reader takes of the open table; false when it cannot.
bool Take(int fd, const struct stat& status, ReaderTakes takes)
{
    static std::uint8_t buffer[1 << 16];
    if (takes == ReaderTakes::Start)
        return read(fd, buffer, sizeof buffer) >= 0;
    flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0)
        return false;
    for (off_t at = 0; at < status.st_size;) {
        const ssize_t got = pread(fd, buffer, sizeof buffer, at);
        if (got <= 0)
            return got == 0;
        at += got;
    }
    return true;
}

bool IsTableName(const std::string& name)
{
    return name.size() > 3 && strcasecmp(name.c_str() + name.size() - 3, ".db") == 0;
}

// Returns the tables read in the folder and below it.
std::size_t ReadFolder(const std::string& path, ReaderTakes takes)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(path.c_str()), closedir);
    if (!listing)
        throw std::runtime_error("cannot list " + path);
    std::vector<std::string> tables;
    std::vector<std::string> subfolders;
    while (const dirent* entry = readdir(listing.get())) {
        if (entry->d_name[0] == '.')
            continue;
        if (entry->d_type == DT_DIR)
            subfolders.emplace_back(entry->d_name);
        else if (entry->d_type == DT_REG && IsTableName(entry->d_name))
            tables.emplace_back(entry->d_name);
    }
    std::sort(tables.begin(), tables.end());
    std::sort(subfolders.begin(), subfolders.end());
    for (const std::string& name : tables) {
        const int fd = openat(dirfd(listing.get()), name.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        const bool done = fd >= 0 && fstat(fd, &status) == 0 && Take(fd, status, takes);
        if (fd >= 0)
            close(fd);
        if (!done)
            throw std::runtime_error("cannot read " + path + "/" + name);
        std::printf("%s/%s\n", path.c_str(), name.c_str());
    }
    std::size_t found = tables.size();
    for (const std::string& name : subfolders)
        found += ReadFolder(path + "/" + name, takes);
    return found;
}

}  // namespace

bool RanAsMinimalReader(int argc, char** argv)
{
    if (argc != 3 || (argv[1] != std::string(kReaderOption) && argv[1] != std::string(kWholeReaderOption)))
        return false;
    ReadFolder(argv[2], argv[1] == std::string(kReaderOption) ? ReaderTakes::Start : ReaderTakes::WholeLocked);
    if (std::fflush(stdout) != 0)
        throw std::runtime_error("cannot write the list of tables");
    return true;
}

std::size_t ReadTreeWithMinimalReader(const std::string& folder, ReaderTakes takes)
{
    const std::string lines = RunProgram("/proc/self/exe", ReaderArguments(folder, takes)).out;
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
}

std::unique_ptr<StartedProgram> StartMinimalReader(const std::string& folder)
{
    return std::make_unique<StartedProgram>("/proc/self/exe", ReaderArguments(folder, ReaderTakes::Start));
}

}  // namespace ordwell::bench
