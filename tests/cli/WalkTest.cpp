#include "tests/cli/CliTesting.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <regex>
#include <stdexcept>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Which tables a run finds: in a folder as the window finds them, links to
// tables named but only read with --follow, in subfolders with -r, through
// links to folders with --follow, and never a folder twice.
namespace ordwell {
namespace {

namespace fs = std::filesystem;

struct WalkCase {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> lines;  // "<path> <result>", below the tree, in order
    int exitCode;
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

// tree/
//   A.DB  b.db  .hidden.db  notes.txt  folder.db/  fifo.db  link.db -> A.DB
//   .hidden/h.db  locked/l.db (unreadable)
//   sub/s.db  sub/deeper/d.db  sub/deeper/up -> tree
//   a-link -> sub
class Walk : public testing::TestWithParam<WalkCase> {
protected:
    void SetUp() override
    {
        const fs::path tree = scratch_.Path() / "tree";
        for (const char* folder : {"tree", "tree/folder.db", "tree/.hidden", "tree/locked", "tree/sub", "tree/sub/deeper"})
            fs::create_directory(scratch_.Path() / folder);
        for (const char* table : {"tree/A.DB", "tree/b.db", "tree/.hidden.db", "tree/.hidden/h.db", "tree/locked/l.db",
                                  "tree/sub/s.db", "tree/sub/deeper/d.db"})
            test::CopyFile(test::CorpusDir() / "pyparadox" / "test.db", scratch_.Path() / table);
        test::WriteAll((tree / "notes.txt").native(), test::Pattern(10));
        ASSERT_EQ(mkfifo((tree / "fifo.db").c_str(), 0644), 0);
        fs::create_symlink("A.DB", tree / "link.db");
        fs::create_symlink(tree, tree / "sub" / "deeper" / "up");
        fs::create_symlink("sub", tree / "a-link");
        ASSERT_EQ(chmod((tree / "locked").c_str(), 0), 0);
        tree_ = tree.native();
    }

    test::ScratchDir scratch_;
    std::string tree_;
};

TEST_P(Walk, FindsEachTableOnceInOrder)
{
    const WalkCase& c = GetParam();
    // The tables are keyed, but have no index: only which are found is at stake.
    std::vector<std::string> arguments {"check", "--no-index", "--format", "tsv", tree_};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());

    const test::CliRun run = test::RunCli(arguments, test::BuiltCli(), test::WithoutReadOverride);

    std::vector<std::string> lines;
    std::istringstream rows(run.out);
    std::string row;
    std::getline(rows, row);  // the column names
    while (std::getline(rows, row)) {
        if (row.starts_with("summary\t"))
            continue;
        row.erase(0, row.find('\t') + 1);  // the type
        const std::string path = row.substr(0, row.find('\t'));
        const std::string rest = row.substr(row.find('\t') + 1);
        ASSERT_TRUE(path.starts_with(tree_)) << path;
        lines.push_back(path.substr(tree_.size()) + " " + rest.substr(0, rest.find('\t')));
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Tree, Walk,
    // A link to a table is named, but not read, unless links are followed.
    testing::Values(WalkCase {"OneFolder", {}, {"/A.DB ok", "/b.db ok", "/link.db skipped"}, 0},
                    WalkCase {"Recursive",
                              {"-r"},
                              {"/A.DB ok", "/b.db ok", "/link.db skipped", "/locked error", "/sub/s.db ok",
                               "/sub/deeper/d.db ok"},
                              4},
                    // The link to sub comes before sub in the order of names,
                    // and the link up leads back to the tree: each folder once.
                    WalkCase {"FollowingLinks",
                              {"--recursive", "--follow"},
                              {"/A.DB ok", "/b.db ok", "/link.db ok", "/a-link/s.db ok", "/a-link/deeper/d.db ok",
                               "/locked error"},
                              4},
                    // By name in any folder, or by the path below the tree,
                    // in either case; an excluded folder is not entered.
                    WalkCase {"Excluding",
                              {"-r", "--exclude", "B.DB", "--exclude", "locked", "--exclude", "SUB/deeper"},
                              {"/A.DB ok", "/link.db skipped", "/sub/s.db ok"},
                              0},
                    WalkCase {"ExcludingByPattern",
                              {"-r", "--exclude=*/?.db", "--exclude", "[!a-b]*.db"},
                              {"/A.DB ok", "/b.db ok", "/locked error"},
                              4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WalkPaths, AFolderNamedTwiceOrInsideAnotherIsVisitedOnce)
{
    test::ScratchDir scratch;
    fs::create_directory(scratch.Path() / "sub");
    test::CopyFile(test::CorpusDir() / "pyparadox" / "test.db", scratch.Path() / "top.db");
    test::CopyFile(test::CorpusDir() / "pyparadox" / "test.db", scratch.Path() / "sub" / "low.db");
    const std::string top = scratch.Path().native();

    const test::CliRun run =
        test::RunCli({"check", "--no-index", "--format", "tsv", "-r", top + "/sub", top, top + "/", top + "/top.db"});

    EXPECT_EQ(run.out, "type\tpath\tresult\tcounter\tlast\thighest\tnew\tfield\tversion\tencrypted\tmount\tmessage"
                       "\tindex\tlock_file\tlock_files\tindex_rebuild\tindex_kept\tindex_message\n"
                       "table\t" + top + "/sub/low.db\tok\t2\t2\t2\t\tID\t7.x\tno\tlocal\t\t\tno\t\t\t\t\n"
                       "table\t" + top + "/top.db\tok\t2\t2\t2\t\tID\t7.x\tno\tlocal\t\t\tno\t\t\t\t\n"
                       "table\t" + top + "/top.db\tok\t2\t2\t2\t\tID\t7.x\tno\tlocal\t\t\tno\t\t\t\t\n"
                       "summary\t\t\t\t\t\t\t\t\t\t\t3 tables: 3 ok.\t\t\t\t\t\t\n");
}

// A chain of folders "a/a/a/…" from the top, as deep as keeps the path of a
// table at the bottom under PATH_MAX (about 2,000 folders here), each made
// from the one above it so that no call is given the long path. Returns the
// bottom folder's path.
std::string MakeDeepChain(const std::string& top, const std::string& table)
{
    int folder = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string bottom = top;
    while (folder >= 0 && bottom.size() + 2 + 1 + table.size() < PATH_MAX) {
        const int below = mkdirat(folder, "a", 0755) == 0 ? openat(folder, "a", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        close(folder);
        folder = below;
        bottom += "/a";
    }
    if (folder < 0)
        throw std::runtime_error("cannot make the chain of folders below " + top);
    close(folder);
    return bottom;
}

// The text with each run of "/a" folders written as "/a*<count>", so that a
// report over the chain can be read in a failure.
std::string FoldedChains(const std::string& text)
{
    static const std::regex chain("(/a)+(?=[/\t])");
    std::string folded;
    std::size_t done = 0;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), chain); match != std::sregex_iterator(); ++match) {
        folded += text.substr(done, match->position() - done) + "/a*" + std::to_string(match->length() / 2);
        done = match->position() + match->length();
    }
    return folded + text.substr(done);
}

TEST(WalkPaths, ATreeAsDeepAsAPathAllowsIsWalked)
{
    // The walk holds one descriptor a level: a system whose hard limit is
    // below that depth cannot walk such a tree, and says so.
    rlimit files {};
    getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_max < PATH_MAX / 2 + 64)
        GTEST_SKIP() << "the hard limit of open files, " << files.rlim_max << ", is below the depth of the tree";
    test::ScratchDir scratch;
    const std::string top = scratch.Path().native();
    const std::string table = MakeDeepChain(top, "t.db") + "/t.db";
    test::CopyFile(test::CorpusDir() / "pyparadox" / "test.db", table);
    ASSERT_GT(std::count(table.begin(), table.end(), '/'), 1800) << table;

    // A small stack, where a walk that recursed would run out of it, and the
    // usual limit on open files: every folder from the top down is held open.
    const test::CliRun run = test::RunCli({"check", "-r", "--no-index", "--format", "tsv", top}, test::BuiltCli(), [] {
        rlimit limit {};
        getrlimit(RLIMIT_STACK, &limit);
        limit.rlim_cur = 512 * 1024;
        setrlimit(RLIMIT_STACK, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(1024, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    });

    const std::string expected = "type\tpath\tresult\tcounter\tlast\thighest\tnew\tfield\tversion\tencrypted\tmount"
                                 "\tmessage\tindex\tlock_file\tlock_files\tindex_rebuild\tindex_kept\tindex_message\n"
                                 "table\t" + table + "\tok\t2\t2\t2\t\tID\t7.x\tno\tlocal\t\t\tno\t\t\t\t\n"
                                 "summary\t\t\t\t\t\t\t\t\t\t\t1 table: 1 ok.\t\t\t\t\t\t\n";
    EXPECT_EQ(FoldedChains(run.out), FoldedChains(expected));
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace
}  // namespace ordwell
