#pragma once

#include "os/Folder.h"
#include "platform/Session.h"
#include "platform/Table.h"
#include "repair/RebuildIndex.h"
#include "tests/engine/EngineTesting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// A copy of paradox-reader-net, whose zakazky.PX the engine made in two
// levels over 285 blocks, for the tests that rebuild its index.
namespace ordwell::test {

inline constexpr char kRebuiltTable[] = "zakazky.db";
inline constexpr char kRebuiltIndex[] = "zakazky.PX";
inline constexpr char kKeptIndex[] = "zakazky.PX.old";

// Where the words after the key of an entry of zakazky.PX lie: entry `number`
// (from 1) of index block `block`.
std::size_t WordsOfEntry(std::uint16_t block, std::size_t number);

class RebuildTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Table() const { return dir_.File(kRebuiltTable); }
    std::string Index() const { return dir_.File(kRebuiltIndex); }
    // The index as the engine made it.
    const Bytes& EnginesIndex() const { return enginesIndex_; }
    // Changes the index, or with an empty result takes it away.
    void ChangeIndex(const std::function<void(Bytes&)>& change);
    // Rebuilds the table's index in the folder held open, or by the table's
    // path alone, the table as it is now taken for the one examined.
    IndexRebuild Rebuild(bool inHeldFolder = true);
    // The folder as it is now.
    Snapshot Files() const { return TakeSnapshot(dir_.Path()); }

    ScratchDir dir_;
    Bytes enginesIndex_;
    Session session_ {{BuiltEngineFolder()}};
};

// The snapshot with the index and the old one kept beside it as a rebuild
// leaves them.
Snapshot Rebuilt(Snapshot files, const Bytes& index, const std::string& indexName = kRebuiltIndex,
                 const std::string& keptName = kKeptIndex);

}  // namespace ordwell::test
