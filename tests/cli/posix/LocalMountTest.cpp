/*
 * Mounts a tmpfs or an overlay on a scratch folder, copies in a table whose counter is stale, and
 * repairs that folder through the command line. The exit code, the table's JSON line and a
 * snapshot of the folder are then compared with the case's values. The mount has to come before
 * the copy, or the table would lie hidden beneath it.
 */
#include "tests/cli/CliTesting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"
#include "tests/support/posix/KernelMount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

// Local file systems on which a kernel lease sees every program that opens a
// table are written as a local disk is; an overlay, whose lower layers other
// programs may open by their own paths, past the lease on the merged file, is
// refused as a network mount is, and said so on the line.
namespace ordwell {
namespace {

using nlohmann::json;

enum class Kind { Tmpfs, Overlay };

struct LocalCase {
    const char* name;
    Kind kind;
    std::vector<std::string> options;
    int exitCode;
    const char* result;
    const char* mount;
    std::string message;  // "<table>" stands for the table's path
    // True expects the counter to become 3988, false expects the folder to equal its earlier
    // snapshot.
    bool written;
};

void PrintTo(const LocalCase& c, std::ostream* out) { *out << c.name; }

class MountedAs : public testing::TestWithParam<LocalCase> {};

TEST_P(MountedAs, IsWrittenOnlyWhereTheLeaseSeesEveryOpener)
{
    const LocalCase& c = GetParam();
    test::ScratchDir scratch;
    // An overlay needs its upper and work folders on one file system, which a shared scratch
    // folder gives; tmpfs uses merged alone.
    for (const char* folder : {"lower", "upper", "work", "merged"})
        std::filesystem::create_directory(scratch.Path() / folder);
    const std::string merged = scratch.File("merged");
    // Declared outside the try block to last until the test ends, and after scratch so that it is
    // destroyed before the folder it is mounted on.
    std::optional<test::KernelMount> mount;
    try {
        if (c.kind == Kind::Tmpfs)
            mount.emplace("tmpfs", "size=1m", merged);
        else
            mount.emplace("overlay",
                          "lowerdir=" + scratch.File("lower") + ",upperdir=" + scratch.File("upper")
                              + ",workdir=" + scratch.File("work"),
                          merged);
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << "This machine cannot mount it: " << e.what();
    }
    test::CopyFile(test::CorpusDir() / "broken" / "zakazky_counter-0" / "zakazky.db", merged + "/zakazky.db");
    const auto before = test::TakeSnapshot(merged);
    std::vector<std::string> arguments {"repair", "--no-index", "--format", "json"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(merged);

    const test::CliRun run = test::RunCli(arguments);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    const std::vector<json> lines = test::JsonLines(run.out);
    // Another count ends the test here, before lines[0] is read.
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0]["result"], c.result);
    EXPECT_EQ(lines[0]["mount"], c.mount);
    std::string message = c.message;
    if (const std::size_t at = message.find("<table>"); at != std::string::npos)
        message.replace(at, 7, merged + "/zakazky.db");
    // A null message counts as empty, since get<std::string>() throws on null.
    EXPECT_EQ(lines[0]["message"].is_null() ? "" : lines[0]["message"].get<std::string>(), message);
    EXPECT_EQ(test::TakeSnapshot(merged), c.written ? test::WithCounters(before, {{"zakazky.db", 3988}}) : before);
}

// The two overlay cases differ in --allow-network alone: it turns exit code 4 into 1 and lets the
// write through, while the mount is still reported as "overlay".
INSTANTIATE_TEST_SUITE_P(
    FileSystem, MountedAs,
    testing::Values(LocalCase {"Tmpfs", Kind::Tmpfs, {}, 1, "repaired", "local", "", true},
                    LocalCase {"Overlay", Kind::Overlay, {}, 4, "not-repaired", "overlay",
                               "Cannot open file \"<table>\". The table lies on an overlay mount, where a program that "
                               "opens it in a layer below cannot be seen. Repair it where that layer is mounted, or "
                               "with ordwell-cli --allow-network",
                               false},
                    LocalCase {"OverlayAllowed", Kind::Overlay, {"--allow-network"}, 1, "repaired", "overlay", "",
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
