/*
 * Sets up a scratch copy of the corpus folder for each rebuild test, damages its index on request,
 * runs the rebuild and derives the folder expected afterwards.
 */
#include "tests/repair/RebuildTesting.h"

#include "os/File.h"
#include "platform/FileStream.h"
#include "platform/FolderFiles.h"

#include <memory>

namespace ordwell::test {

// WordsOfEntry(2, 3) is 2048 + 2048 + 6 + 20 + 4 = 4126, so adding 2 reaches the entry's second
// word.
std::size_t WordsOfEntry(std::uint16_t block, std::size_t number)
{
    // 2 KiB header and blocks, entries of a 4-byte key and three words.
    return 2048 + (block - 1u) * 2048u + 6 + (number - 1) * 10 + 4;
}

void RebuildTest::SetUp()
{
    CopyFolder(CorpusDir() / "paradox-reader-net", dir_.Path());
    enginesIndex_ = ReadAll(Index());
}

void RebuildTest::TearDown()
{
    // A fault that was armed but never hit would otherwise strike in the next test.
    SetIndexStepHook(nullptr);
    os::faults::FailNextWrite(std::nullopt);
    os::faults::FailNextSync(std::nullopt);
    os::faults::FailNextRename(std::nullopt);
    os::faults::FailNextClose(std::nullopt);
}

void RebuildTest::ChangeIndex(const std::function<void(Bytes&)>& change)
{
    Bytes index = ReadAll(Index());
    change(index);
    // Removed first, so that an empty result leaves no file at all.
    std::filesystem::remove(PathOf(Index()));
    if (!index.empty())
        WriteAll(Index(), index);
}

IndexRebuild RebuildTest::Rebuild(bool inHeldFolder)
{
    const os::PathAt table = inHeldFolder ? os::PathAt(std::make_shared<const os::Folder>(PathText(dir_.Path())),
                                                       kRebuiltTable, Table())
                                          : os::PathAt(Table());
    const FolderFiles files(table);
    // The stream is a temporary, closed again before RebuildIndex runs.
    const FileIdentity examined = TFileStream(table, fmOpenRead | fmShareDenyNone).Identity();
    TTable opened(session_);
    return RebuildIndex(opened, table, examined, files);
}

Snapshot Rebuilt(Snapshot files, const Bytes& index, const std::string& indexName, const std::string& keptName)
{
    // The old bytes must be copied before the next assignment replaces them.
    if (files.count(indexName))
        files[keptName] = files.at(indexName);
    files[indexName] = index;
    return files;
}

}  // namespace ordwell::test
