#include "tests/cli/CliTesting.h"
#include "tests/support/HeldFile.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"
#include "tests/support/posix/Users.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

// A table that the repair cannot lease. Without a lease it is not written,
// whoever has it open; with --without-lease it is written after a look over
// /proc finds nobody else with it open, as far as this process can see.
namespace ordwell {
namespace {

using test::HeldFile;
using Hold = HeldFile::Hold;
using Who = HeldFile::Who;

// Its last record holds 3988 and its counter says 0.
constexpr char kTable[] = "zakazky.db";
constexpr char kNoLease[] =
    "Not written: only the table's owner or root can make sure that no other program has it open; run the repair "
    "as the owner or as root";
constexpr char kBusy[] = "busy";

// The table is nobody's, and nobody's group may write it.
enum class Repairer { Owner, GroupMember, RootWithoutTheRightToLease };

struct LeaseCase {
    const char* name;
    Repairer repairer;
    std::optional<Hold> hold;
    Who holder;
    bool withoutLease;
    const char* result;
    const char* message;  // kBusy for the system's refusal of a busy file
    bool throughAnotherName = false;  // the holder opened a hard link of another name
};

void PrintTo(const LeaseCase& c, std::ostream* out) { *out << c.name; }

class CannotLease : public testing::TestWithParam<LeaseCase> {};

TEST_P(CannotLease, WritesOnlyWhenToldToLookAndTheLookFindsNobody)
{
    const LeaseCase& c = GetParam();
    if (geteuid() != 0)
        GTEST_SKIP() << "Other users, their holders and rights taken away need root to be made.";
    test::ScratchDir folder;
    test::ScratchDir elsewhere;
    test::CopyFolder(test::CorpusDir() / "broken" / "zakazky_counter-0", folder.Path());
    const std::string table = folder.File(kTable);
    ASSERT_TRUE(test::ShareWithNobodysGroup(table.c_str()));
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    const auto before = test::TakeSnapshot(folder.Path());
    const std::string held = c.throughAnotherName ? elsewhere.File("other-name.db") : table;
    if (c.throughAnotherName) {
        ASSERT_EQ(link(table.c_str(), held.c_str()), 0);
    }
    std::optional<HeldFile> holder;
    if (c.hold) {
        try {
            holder.emplace(held, *c.hold, c.holder);
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << "This machine cannot make the holder: " << e.what();
        }
    }
    std::vector<std::string> arguments {"repair", "--format", "json", folder.Path().native()};
    if (c.withoutLease)
        arguments.push_back("--without-lease");
    const Repairer repairer = c.repairer;

    const test::CliRun run = test::RunCli(arguments, test::BuiltCli(), [repairer] {
        switch (repairer) {
        case Repairer::Owner: test::BecomeUser(test::kNobody, test::kNobodysGroup, {}); break;
        case Repairer::GroupMember:
            test::BecomeUser(test::kGroupMember, test::kGroupMember, {test::kNobodysGroup});
            break;
        case Repairer::RootWithoutTheRightToLease:
            // From the bounding set, so that it stays away after exec too.
            prctl(PR_CAPBSET_DROP, CAP_LEASE, 0, 0, 0);
            break;
        }
    });

    const bool repaired = c.result == std::string("repaired");
    EXPECT_EQ(run.exitCode, repaired ? 1 : 4) << run.err;
    const nlohmann::json line = test::LineOf(test::JsonLines(run.out), table);
    EXPECT_EQ(line["result"], c.result);
    const std::string message = line["message"].is_null() ? "" : line["message"].get<std::string>();
    if (c.message == std::string(kBusy)) {
        // The holder, in whatever user or namespace, is seen through /proc.
        EXPECT_TRUE(message.starts_with("Cannot open file \"" + table + "\". Device or resource busy\nheld by pid "))
            << message;
        EXPECT_TRUE(message.ends_with(" (" + test::OwnCommand()
                                      + "): close the programs that use the table, here or on other computers, then "
                                        "run again"))
            << message;
    } else {
        EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(test::TakeSnapshot(folder.Path()), repaired ? test::WithCounters(before, {{kTable, 3988}}) : before);
}

constexpr auto kMember = Repairer::GroupMember;
constexpr auto kRoot = Repairer::RootWithoutTheRightToLease;

INSTANTIATE_TEST_SUITE_P(
    Table, CannotLease,
    testing::Values(
        LeaseCase {"ByAGroupMember", kMember, std::nullopt, Who::ThisUser, false, "not-repaired", kNoLease},
        LeaseCase {"ByAGroupMemberWhileTheOwnerHasItOpen", kMember, Hold::Open, Who::AnotherUser, false,
                   "not-repaired", kNoLease},
        LeaseCase {"ByAGroupMemberWithoutLease", kMember, std::nullopt, Who::ThisUser, true, "repaired", ""},
        LeaseCase {"ByTheOwner", Repairer::Owner, std::nullopt, Who::ThisUser, false, "repaired", ""},
        LeaseCase {"ByRootWithoutTheRight", kRoot, std::nullopt, Who::ThisUser, false, "not-repaired", kNoLease},
        // Root sees every process under /proc.
        LeaseCase {"LookFindsNobody", kRoot, std::nullopt, Who::ThisUser, true, "repaired", ""},
        LeaseCase {"LookFindsADescriptor", kRoot, Hold::Open, Who::ThisUser, true, "not-repaired", kBusy},
        LeaseCase {"LookFindsAMapping", kRoot, Hold::MappingOnly, Who::ThisUser, true, "not-repaired", kBusy},
        LeaseCase {"LookFindsAnotherUser", kRoot, Hold::Open, Who::AnotherUser, true, "not-repaired", kBusy},
        LeaseCase {"LookFindsAnotherPidNamespace", kRoot, Hold::Open, Who::AnotherPidNamespace, true,
                   "not-repaired", kBusy},
        LeaseCase {"LookFindsAnotherName", kRoot, Hold::Open, Who::ThisUser, true, "not-repaired", kBusy, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
