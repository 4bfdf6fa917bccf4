#include "cli/CommandLine.h"
#include "repair/HeaderAutoInc.h"
#include "tests/cli/CliTesting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <iostream>

// A subfolder swapped for a link to a folder outside the tree while the run
// goes on: the run goes on in the folders it walked, held open, and never
// writes outside, with or without --follow.
namespace ordwell {
namespace {

namespace fs = std::filesystem;

struct SwapCase {
    const char* name;
    std::vector<std::string> options;
    const char* swappedAt;  // the write it is swapped before, below the tree
    std::vector<std::string> written;  // below the scratch folder
};

void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.name; }

// scratch/
//   tree/a.db  tree/z/t1.db  tree/z/t2.db
//   outside/z/t1.db  outside/z/t2.db
// The swap moves tree/z to scratch/moved-z and puts a link to outside/z in its
// place. Every table's counter says 0 and its values 3988.
class SwappedForALink : public testing::TestWithParam<SwapCase> {
protected:
    void SetUp() override
    {
        const fs::path table = test::CorpusDir() / "broken" / "zakazky_counter-0" / "zakazky.db";
        for (const char* folder : {"tree", "tree/z", "outside", "outside/z"})
            fs::create_directory(scratch_.Path() / folder);
        for (const char* name : {"tree/a.db", "tree/z/t1.db", "tree/z/t2.db", "outside/z/t1.db", "outside/z/t2.db"})
            test::CopyFile(table, scratch_.Path() / name);
    }

    // Every table below the scratch folder, by its path there.
    std::map<std::string, test::Bytes> Tables() const
    {
        std::map<std::string, test::Bytes> tables;
        for (const auto& entry : fs::recursive_directory_iterator(scratch_.Path()))
            if (entry.is_regular_file() && !entry.is_symlink())
                tables[entry.path().lexically_relative(scratch_.Path()).string()] = test::ReadAll(entry.path());
        return tables;
    }

    test::ScratchDir scratch_;
};

TEST_P(SwappedForALink, NothingOutsideIsWritten)
{
    const SwapCase& c = GetParam();
    const std::string tree = scratch_.File("tree");
    const std::string swappedAt = tree + "/" + c.swappedAt;
    const auto before = Tables();
    // The tables come without their indexes, which are not what this is about.
    std::vector<std::string> arguments {"repair", "-r", "--no-index", tree};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());

    test::RunningCli running([&] {
        SetWriteStepHook([&](WriteStep step, const std::string& path) {
            if (step != WriteStep::BeforeOpen || path != swappedAt)
                return;
            fs::rename(scratch_.Path() / "tree" / "z", scratch_.Path() / "moved-z");
            fs::create_directory_symlink(scratch_.Path() / "outside" / "z", scratch_.Path() / "tree" / "z");
        });
        return cli::RunCommandLine(arguments, std::cout, std::cerr);
    });
    const test::CliRun run = running.Wait();

    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::map<std::string, test::Bytes> after;
    for (const auto& [name, bytes] : before) {
        const std::string moved = name.starts_with("tree/z/") ? "moved-z/" + name.substr(7) : name;
        after[moved] = bytes;
    }
    for (const std::string& name : c.written)
        after[name] = test::WithCounters({{name, after.at(name)}}, {{name, 3988}}).at(name);
    EXPECT_EQ(Tables(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Tree, SwappedForALink,
    testing::Values(SwapCase {"BeforeItIsEntered", {}, "a.db", {"tree/a.db"}},
                    SwapCase {"BeforeItIsEnteredFollowingLinks", {"--follow"}, "a.db", {"tree/a.db"}},
                    SwapCase {"WhileItsTablesAreRepaired", {}, "z/t1.db", {"tree/a.db", "moved-z/t1.db", "moved-z/t2.db"}},
                    SwapCase {"WhileItsTablesAreRepairedFollowingLinks",
                              {"--follow"},
                              "z/t1.db",
                              {"tree/a.db", "moved-z/t1.db", "moved-z/t2.db"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
