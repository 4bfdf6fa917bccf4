#include "tests/support/TestFiles.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ordwell::test {

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ordwell-test-XXXXXX").native();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // A test may have taken the write bits away; give them back so that
    // everything can be removed.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::File(const std::string& name) const
{
    return (path_ / name).native();
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

Bytes Pattern(std::size_t length)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    return bytes;
}

namespace {

std::filesystem::path GivenCorpusDir()
{
    const char* given = std::getenv("ORDWELL_CORPUS_DIR");
    return given ? given : ORDWELL_CORPUS_DIR;
}

}  // namespace

std::filesystem::path CorpusDir()
{
    const std::filesystem::path dir = GivenCorpusDir();
    if (!std::filesystem::is_directory(dir))
        throw std::runtime_error("no real-table corpus at " + dir.native() +
                                 "; a test that reads it needs the CTest label corpus");
    return dir;
}

bool HaveCorpus()
{
    return std::filesystem::is_directory(GivenCorpusDir());
}

void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::copy_file(from, to);
    // The shared corpus is read-only; copies must be writable like user files.
    std::filesystem::permissions(to, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from))
        if (entry.is_regular_file())
            CopyFile(entry.path(), to / entry.path().filename());
}

}  // namespace ordwell::test
