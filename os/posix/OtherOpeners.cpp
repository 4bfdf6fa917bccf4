#include "os/posix/OtherOpeners.h"

#include "os/posix/Fd.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace ordwell::os::posix {
namespace {

// A file as /proc names it: the device of its file system and its inode number.
struct InodeKey {
    std::uint64_t device;
    std::uint64_t inode;
    bool operator==(const InodeKey&) const = default;
};

// A folder listing, closed when it goes. Read with readdir alone, which never
// looks behind an entry: another process's descriptor is never followed.
struct CloseListing {
    void operator()(DIR* listing) const { ::closedir(listing); }
};
using Listing = std::unique_ptr<DIR, CloseListing>;

std::string ReadText(int dirFd, const char* name)
{
    const Fd fd(::openat(dirFd, name, O_RDONLY | O_CLOEXEC));
    std::string text;
    if (fd.get() < 0)
        return text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd.get(), buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

std::string LinkText(int dirFd, const char* name)
{
    char buffer[4096];
    const ssize_t length = ::readlinkat(dirFd, name, buffer, sizeof buffer);
    return length < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(length));
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10)
{
    Number value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

template <typename Visit>
void ForEachLine(std::string_view text, Visit visit)
{
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        visit(text.substr(at, end - at));
        at = end + 1;
    }
}

// The text after "name:" on its own line, blanks trimmed.
std::optional<std::string_view> Field(std::string_view text, std::string_view name)
{
    std::optional<std::string_view> value;
    ForEachLine(text, [&](std::string_view line) {
        if (value || line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':')
            return;
        line.remove_prefix(name.size() + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        value = line;
    });
    return value;
}

// The next blank-separated word of a line, taken off its front.
std::string_view Word(std::string_view& line)
{
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    const std::size_t end = std::min(line.find(' '), line.size());
    const std::string_view word = line.substr(0, end);
    line.remove_prefix(end);
    return word;
}

std::optional<std::uint64_t> Device(std::string_view majorMinor, int base)
{
    const std::size_t colon = majorMinor.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto major = ParseNumber<unsigned>(majorMinor.substr(0, colon), base);
    const auto minor = ParseNumber<unsigned>(majorMinor.substr(colon + 1), base);
    if (!major || !minor)
        return std::nullopt;
    return makedev(*major, *minor);
}

// Mount ids of one mount namespace and the devices of their file systems.
using MountDevices = std::map<int, std::uint64_t>;

MountDevices ReadMountDevices(int processDir)
{
    MountDevices devices;
    ForEachLine(ReadText(processDir, "mountinfo"), [&](std::string_view line) {
        const auto id = ParseNumber<int>(Word(line));
        Word(line);  // the parent
        const auto device = Device(Word(line), 10);
        if (id && device)
            devices[*id] = *device;
    });
    return devices;
}

// What one descriptor refers to, as its fdinfo says; nothing for a kernel
// without the inode line there.
std::optional<InodeKey> DescriptorKey(std::string_view fdinfo, const MountDevices& mounts)
{
    const auto mountText = Field(fdinfo, "mnt_id");
    const auto inodeText = Field(fdinfo, "ino");
    if (!mountText || !inodeText)
        return std::nullopt;
    const auto mount = ParseNumber<int>(*mountText);
    const auto inode = ParseNumber<std::uint64_t>(*inodeText);
    if (!mount || !inode)
        return std::nullopt;
    const auto device = mounts.find(*mount);
    if (device == mounts.end())
        return std::nullopt;
    return InodeKey {device->second, *inode};
}

// The file that this process's descriptor refers to, named as /proc names
// every other descriptor, so that the two compare alike.
struct OwnFile {
    std::optional<InodeKey> key;
    std::string link;  // used where fdinfo has no inode
    std::string name;  // the last part of the link
    bool manyNames;    // hard links: another name may lead to it

    // Whether a descriptor with this link text may refer to the file. Every
    // name of a file with one link ends in the same last part, whatever mount
    // or root it is seen through; this spares reading the fdinfo of every
    // socket, pipe and unrelated file.
    bool MayBe(std::string_view other) const
    {
        constexpr std::string_view kDeleted = " (deleted)";
        if (other.empty() || other.front() != '/')
            return false;
        if (manyNames)
            return true;
        if (other.ends_with(kDeleted))
            other.remove_suffix(kDeleted.size());
        return other.substr(other.rfind('/') + 1) == name;
    }
};

class Scan {
public:
    explicit Scan(int ownFd) : ownFd_(ownFd), self_(::open("/proc/self", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (self_.get() < 0)
            return;
        const MountDevices& ownMounts = namespaces_[LinkText(self_.get(), "ns/mnt")] = ReadMountDevices(self_.get());
        const Fd fdinfo(::openat(self_.get(), "fdinfo", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const Fd fds(::openat(self_.get(), "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const std::string name = std::to_string(ownFd);
        own_.key = DescriptorKey(ReadText(fdinfo.get(), name.c_str()), ownMounts);
        own_.link = LinkText(fds.get(), name.c_str());
        own_.name = own_.link.substr(own_.link.rfind('/') + 1);
        struct stat status {};
        own_.manyNames = ::fstat(ownFd, &status) != 0 || status.st_nlink != 1;
    }

    bool Possible() const { return self_.get() >= 0 && (own_.key || !own_.link.empty()); }

    bool ProcessHoldsFile(const char* pid, bool isSelf)
    {
        const Fd process(::openat(AT_FDCWD, (std::string("/proc/") + pid).c_str(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (process.get() < 0)
            return false;
        const MountDevices* mounts = MountsOf(process.get());
        if (!mounts)
            return false;  // its entries are closed to us
        return DescriptorHoldsFile(process.get(), *mounts, isSelf) || MappingHoldsFile(process.get());
    }

private:
    const MountDevices* MountsOf(int process)
    {
        const std::string name = LinkText(process, "ns/mnt");
        if (name.empty())
            return nullptr;
        auto known = namespaces_.find(name);
        if (known == namespaces_.end())
            known = namespaces_.emplace(name, ReadMountDevices(process)).first;
        return &known->second;
    }

    bool DescriptorHoldsFile(int process, const MountDevices& mounts, bool isSelf) const
    {
        const Fd fds(::openat(process, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fds.get() < 0)
            return false;
        const Listing listing(::fdopendir(::dup(fds.get())));
        if (!listing)
            return false;
        while (const dirent* entry = ::readdir(listing.get())) {
            const auto number = ParseNumber<int>(entry->d_name);
            if (!number || (isSelf && *number == ownFd_))
                continue;
            const std::string link = LinkText(fds.get(), entry->d_name);
            if (!own_.MayBe(link))
                continue;
            const Fd fdinfo(::openat(process, "fdinfo", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            const std::optional<InodeKey> key = DescriptorKey(ReadText(fdinfo.get(), entry->d_name), mounts);
            if (key ? own_.key && *key == *own_.key : link == own_.link)
                return true;
        }
        return false;
    }

    // A mapping keeps the file open after its descriptor is closed. Each line:
    // address perms offset device inode path, the device in hex.
    bool MappingHoldsFile(int process) const
    {
        if (!own_.key)
            return false;
        bool found = false;
        ForEachLine(ReadText(process, "maps"), [&](std::string_view line) {
            Word(line);
            Word(line);
            Word(line);
            const auto device = Device(Word(line), 16);
            const auto inode = ParseNumber<std::uint64_t>(Word(line));
            found = found || (device && inode && InodeKey {*device, *inode} == *own_.key);
        });
        return found;
    }

    int ownFd_;
    Fd self_;
    std::map<std::string, MountDevices> namespaces_;
    OwnFile own_;
};

}  // namespace

namespace {

// Calls found(pid) for each process seen holding the file, until it returns
// true.
template <typename Found>
void ForEachHolder(int ownFd, Found found)
{
    Scan scan(ownFd);
    // Without /proc nobody can be seen; only the locks have spoken.
    if (!scan.Possible())
        return;
    const std::string self = std::to_string(::getpid());
    const Listing proc(::opendir("/proc"));
    if (!proc)
        return;
    while (const dirent* entry = ::readdir(proc.get())) {
        if (ParseNumber<int>(entry->d_name) && scan.ProcessHoldsFile(entry->d_name, self == entry->d_name)
            && found(entry->d_name))
            return;
    }
}

}  // namespace

bool AnotherOpenVisible(int ownFd)
{
    bool seen = false;
    ForEachHolder(ownFd, [&](const char*) { return seen = true; });
    return seen;
}

std::vector<Holder> OtherHolders(int ownFd)
{
    const std::string self = std::to_string(::getpid());
    std::vector<Holder> holders;
    ForEachHolder(ownFd, [&](const char* pid) {
        if (pid != self) {
            std::string command = ReadText(AT_FDCWD, ("/proc/" + std::string(pid) + "/comm").c_str());
            if (command.ends_with('\n'))
                command.pop_back();
            holders.push_back({*ParseNumber<int>(pid), std::move(command)});
        }
        return false;
    });
    return holders;
}

}  // namespace ordwell::os::posix
