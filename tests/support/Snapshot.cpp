#include "tests/support/Snapshot.h"

#include <fstream>

namespace ordwell::test {
namespace {

constexpr std::size_t kCounterOffset = 73;

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

}  // namespace

Bytes LinkEntry(const std::filesystem::path& target)
{
    return Text("link to " + PathText(target));
}

Bytes SpecialEntry()
{
    return Text("special file");
}

Snapshot TakeSnapshot(const std::filesystem::path& folder)
{
    Snapshot files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = PathText(entry.path().filename());
        if (entry.is_symlink())
            files[name] = LinkEntry(std::filesystem::read_symlink(entry.path()));
        else if (entry.is_regular_file())
            files[name] = ReadAll(PathText(entry.path()));
        else if (entry.is_directory())
            files[name] = Text("folder");
        else
            files[name] = SpecialEntry();
    }
    return files;
}

Snapshot WithCounters(Snapshot files, const std::map<std::string, std::int32_t>& counters)
{
    for (const auto& [name, value] : counters) {
        Bytes& bytes = files.at(name);
        const auto bits = static_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i)
            bytes.at(kCounterOffset + i) = static_cast<unsigned char>(bits >> (8 * i));
    }
    return files;
}

bool StoreCounter(const std::string& path, std::int32_t value)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const auto bits = static_cast<std::uint32_t>(value);
    const char bytes[4] = {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
                           static_cast<char>(bits >> 24)};
    file.seekp(kCounterOffset);
    file.write(bytes, 4);
    file.close();
    return !file.fail();
}

}  // namespace ordwell::test
