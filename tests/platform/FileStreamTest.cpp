#include "platform/Exceptions.h"
#include "platform/FileStream.h"
#include "tests/platform/StreamModes.h"
#include "tests/support/HeldFile.h"
#include "tests/support/SystemText.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace ordwell {
namespace {

using test::HeldFile;
using test::kReader;
using test::kWriter;

// What else has the file open while we try: another process (with or without a
// lock), or another stream of this very process.
enum class Holder { Nobody, ProcessNoLock, ProcessReadLock, ProcessWriteLock, OwnReader, OwnWriter };

struct ShareCase {
    const char* name;
    Holder holder;
    std::uint16_t mode;
    bool opens;
};

void PrintTo(const ShareCase& c, std::ostream* out) { *out << c.name; }

class ShareModes : public testing::TestWithParam<ShareCase> {};

TEST_P(ShareModes, OpenSucceedsOnlyWhereTheModesAllow)
{
    const ShareCase& c = GetParam();
    test::ScratchDir dir;
    const std::string path = dir.File("table.db");
    test::WriteAll(path, test::Pattern(100));

    std::optional<HeldFile> process;
    std::unique_ptr<TFileStream> own;
    switch (c.holder) {
    case Holder::Nobody: break;
    case Holder::ProcessNoLock: process.emplace(path, HeldFile::Hold::Open); break;
    case Holder::ProcessReadLock: process.emplace(path, HeldFile::Hold::ReadLock); break;
    case Holder::ProcessWriteLock: process.emplace(path, HeldFile::Hold::WriteLock); break;
    case Holder::OwnReader: own = std::make_unique<TFileStream>(path, kReader); break;
    case Holder::OwnWriter: own = std::make_unique<TFileStream>(path, kWriter); break;
    }

    if (c.opens)
        EXPECT_NO_THROW(TFileStream(path, c.mode));
    else
        EXPECT_THROW(TFileStream(path, c.mode), EFOpenError);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShareModes,
    testing::Values(ShareCase {"ReaderAlone", Holder::Nobody, kReader, true},
                    ShareCase {"WriterAlone", Holder::Nobody, kWriter, true},
                    ShareCase {"ReaderBesideUnlockedProcess", Holder::ProcessNoLock, kReader, true},
                    ShareCase {"WriterBesideUnlockedProcess", Holder::ProcessNoLock, kWriter, false},
                    ShareCase {"ReaderBesideReadLock", Holder::ProcessReadLock, kReader, true},
                    ShareCase {"WriterBesideReadLock", Holder::ProcessReadLock, kWriter, false},
                    ShareCase {"ReaderBesideWriteLock", Holder::ProcessWriteLock, kReader, false},
                    ShareCase {"WriterBesideWriteLock", Holder::ProcessWriteLock, kWriter, false},
                    ShareCase {"ReaderBesideOwnReader", Holder::OwnReader, kReader, true},
                    ShareCase {"WriterBesideOwnReader", Holder::OwnReader, kWriter, false},
                    ShareCase {"ReaderBesideOwnWriter", Holder::OwnWriter, kReader, false},
                    ShareCase {"WriterBesideOwnWriter", Holder::OwnWriter, kWriter, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileStream, ClosingReleasesTheFileForAnExclusiveOpen)
{
    test::ScratchDir dir;
    const std::string path = dir.File("table.db");
    test::WriteAll(path, test::Pattern(10));
    { TFileStream reader(path, kReader); }
    { TFileStream writer(path, kWriter); }
    EXPECT_NO_THROW(TFileStream(path, kWriter));
}

// A path given from the current folder, and the full path the refusal names:
// the file that the system's open reached for.
struct OpenFailureCase {
    const char* name;
    const char* given;
    const char* named;  // below the current folder
};

void PrintTo(const OpenFailureCase& c, std::ostream* out) { *out << c.name; }

class OpenFailure : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenFailure, NamesTheFullPathAndTheSystemReason)
{
    test::ScratchDir dir;
#ifndef _WIN32
    // ".." after it leads to real, not back here.
    std::filesystem::create_directories(dir.Path() / "real" / "sub");
    std::filesystem::create_directory_symlink(dir.Path() / "real" / "sub", dir.Path() / "link");
#endif
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    std::string message;
    try {
        TFileStream stream(GetParam().given, kReader);
    } catch (const EFOpenError& e) {
        message = e.Message();
    }
    std::filesystem::current_path(previous);
    EXPECT_EQ(message, "Cannot open file \"" + dir.File(GetParam().named) + "\". "
                           + test::SystemText(test::SystemRefusal::NoSuchFile));
}

std::vector<OpenFailureCase> OpenFailureCases()
{
    return {{"NameAlone", "missing.db", "missing.db"},
#ifdef _WIN32
            // Windows takes ".." out as text itself.
            {"DotDot", "sub/../missing.db", "missing.db"}};
#else
            {"DotDotAfterALink", "link/../missing.db", "link/../missing.db"}};
#endif
}

INSTANTIATE_TEST_SUITE_P(Table, OpenFailure, testing::ValuesIn(OpenFailureCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileStream, NeverCreatesAFile)
{
    test::ScratchDir dir;
    const std::string path = dir.File("absent.db");
    EXPECT_THROW(TFileStream(path, kReader), EFOpenError);
    EXPECT_THROW(TFileStream(path, kWriter), EFOpenError);
    EXPECT_FALSE(std::filesystem::exists(test::PathOf(path)));
}

}  // namespace
}  // namespace ordwell
