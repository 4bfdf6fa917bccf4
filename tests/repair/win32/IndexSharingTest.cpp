#include "repair/RebuildIndex.h"
#include "tests/repair/RebuildTesting.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TableBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Windows' own share modes while an index is rebuilt: nobody else opens the
// table or its index while they are held, and the table stays held while
// the new index takes the index's name.
namespace ordwell {
namespace {

using test::Bytes;
using test::HeldFile;
using test::RebuildTest;

bool KeptOut(const std::string& path)
{
    try {
        HeldFile another(path, HeldFile::Hold::Open);
    } catch (const std::runtime_error&) {
        return true;
    }
    return false;
}

TEST_F(RebuildTest, OthersAreKeptOutOfTheTableAndItsIndexWhileTheyAreHeld)
{
    ChangeIndex([](Bytes& px) { test::PutStoredInteger(px, test::WordsOfEntry(2, 3) + 2, 12, 2); });
    const test::Snapshot before = Files();
    bool indexKeptOut = false;
    bool tableKeptOutWhileCopied = false;
    bool tableKeptOutWhileReplaced = false;
    SetIndexStepHook([&](IndexStep step, const std::string&) {
        if (step == IndexStep::Kept) {
            indexKeptOut = KeptOut(Index());
            tableKeptOutWhileCopied = KeptOut(Table());
        } else if (step == IndexStep::Replacing) {
            tableKeptOutWhileReplaced = KeptOut(Table());
        }
    });

    const IndexRebuild rebuild = Rebuild();

    EXPECT_TRUE(indexKeptOut);
    EXPECT_TRUE(tableKeptOutWhileCopied);
    EXPECT_TRUE(tableKeptOutWhileReplaced);
    EXPECT_EQ(rebuild.result, IndexRebuildResult::Rebuilt) << rebuild.message;
    EXPECT_EQ(Files(), test::Rebuilt(before, EnginesIndex()));
}

}  // namespace
}  // namespace ordwell
