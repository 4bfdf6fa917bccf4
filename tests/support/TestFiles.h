#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ordwell::test {

using Bytes = std::vector<unsigned char>;

// What joins a folder and a name in the paths the tests make.
inline constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// A path as the product takes it, native bytes on POSIX and UTF-8 on Windows,
// and back.
std::string PathText(const std::filesystem::path& path);
std::filesystem::path PathOf(const std::string& text);

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // path_/name as the product takes it.
    std::string File(const std::string& name) const;

private:
    std::filesystem::path path_;
};

Bytes ReadAll(const std::string& path);
void WriteAll(const std::string& path, const Bytes& bytes);
// Bytes 0, 1, 2 … of the given length, so that any moved byte shows.
Bytes Pattern(std::size_t length);

// The folder of real tables beside the checkout, or ORDWELL_CORPUS_DIR when the
// environment names one. Fails when it is not there: CTest points every test it
// does not label corpus at a folder that does not exist, so a test that reads
// real tables without the label fails on every machine, not only on one without
// them.
std::filesystem::path CorpusDir();
// Whether CorpusDir() would find its folder; for lists of cases made before
// any test runs.
bool HaveCorpus();
// The primary index (.PX) beside a table, whatever the case of either name.
std::optional<std::filesystem::path> IndexFileOf(const std::filesystem::path& table);
// Copies a file of the corpus, writable like a user's own file.
void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Copies a folder of the corpus, with all its files, into a scratch folder.
void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace ordwell::test
