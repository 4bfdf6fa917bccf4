#include "format/ParadoxLayout.h"
#include "os/File.h"
#include "platform/Table.h"
#include "repair/HeaderAutoInc.h"
#include "repair/RepairTable.h"
#include "repair/ScanRepair.h"
#include "repair/TableFailure.h"
#include "tests/repair/posix/ScanInChildProcess.h"
#include "tests/support/HeldFile.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"
#include "tests/support/posix/OtherProcess.h"
#include "tests/support/posix/LeaseRight.h"
#include "tests/support/posix/Users.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Other programs at work on a table while it is repaired: each case checks the
// row and every byte of every file, in the table's folder and outside it.
namespace ordwell {
namespace {

using test::HeldFile;
using test::InAnotherProcess;
using test::Snapshot;
using test::TakeSnapshot;
using test::WithCounters;

// Its last record holds 3988 and its counter says 0.
constexpr char kTable[] = "zakazky.db";
constexpr std::int32_t kLastValue = 3988;
// Where the header counts the table's records, least significant byte first.
constexpr std::size_t kRecordCountOffset = paradox::fixed_header::kRecordCount;

constexpr char kChangedAfterCheck[] = "The table changed after it was checked; run the repair again";
constexpr char kNoLease[] =
    "Not written: only the table's owner or root can make sure that no other program has it open; run the repair "
    "as the owner or as root";

class ConcurrentRepair : public testing::Test {
protected:
    void SetUp() override
    {
        test::CopyFolder(test::CorpusDir() / "broken" / "zakazky_counter-0", folder_.Path());
        test::WriteAll(Outside("letter.txt"), test::Pattern(300));
        // Holders of another user must reach the table.
        chmod(folder_.Path().c_str(), 0755);
        chmod(Table().c_str(), 0644);
        tableBefore_ = TakeSnapshot(folder_.Path());
        outsideBefore_ = TakeSnapshot(outside_.Path());
    }
    void TearDown() override { SetWriteStepHook(nullptr); }

    std::string Table() const { return folder_.File(kTable); }
    std::string Outside(const std::string& name) const { return outside_.File(name); }

    test::ScanOutcome Scan() { return test::ScanToTheEnd(folder_.Path().native()); }

    // Puts what the making function made outside in the table's place in one
    // step, as programs that restructure a table do, keeping the table that
    // was checked reachable outside as zakazky.original.
    void ReplaceTable(const std::function<void(const std::string& path)>& make)
    {
        ASSERT_EQ(link(Table().c_str(), Outside("zakazky.original").c_str()), 0);
        make(Outside("incoming"));
        ASSERT_EQ(rename(Outside("incoming").c_str(), Table().c_str()), 0);
    }

    std::string BusyMessage() const
    {
        return "Cannot open file \"" + Table() + "\". Device or resource busy";
    }

    test::ScratchDir folder_;
    test::ScratchDir outside_;
    Snapshot tableBefore_;
    Snapshot outsideBefore_;
};

// Between the check and the write, the name is given to something else,
// another program raises the counter, or it changes the table in place.
enum class Meanwhile {
    RaiseAbove,
    RaiseToEqual,
    RaiseBelow,
    RenameOver,
    SymlinkOutside,
    Restructure,
    Fifo,
    RewriteInPlace,
    AddRecords
};

struct RaceCase {
    const char* name;
    Meanwhile meanwhile;
    ScanResult result;
};

void PrintTo(const RaceCase& c, std::ostream* out) { *out << c.name; }

class BeforeTheWrite : public ConcurrentRepair, public testing::WithParamInterface<RaceCase> {};

TEST_P(BeforeTheWrite, WritesOnlyTheCheckedFileAndNeverLowersItsCounter)
{
    const RaceCase& c = GetParam();
    Snapshot folderAfter = tableBefore_;
    Snapshot outsideAfter = outsideBefore_;
    const auto replacedBy = [&](const test::Bytes& entry) {
        folderAfter[kTable] = entry;
        outsideAfter["zakazky.original"] = tableBefore_.at(kTable);
    };
    const auto raisedTo = [&](std::int32_t raised) {
        folderAfter = WithCounters(tableBefore_, {{kTable, std::max(raised, kLastValue)}});
        return [this, raised] { ASSERT_TRUE(InAnotherProcess([&] { return test::StoreCounter(Table(), raised); })); };
    };
    // Another table, whose own counter is far below its last value.
    const auto otherTable = test::CorpusDir() / "broken" / "Daterate_counter-0" / "Daterate.DB";
    std::function<void()> act;
    switch (c.meanwhile) {
    case Meanwhile::RaiseAbove: act = raisedTo(kLastValue + 12); break;
    case Meanwhile::RaiseToEqual: act = raisedTo(kLastValue); break;
    case Meanwhile::RaiseBelow: act = raisedTo(100); break;
    case Meanwhile::RenameOver:
        act = [&] { ReplaceTable([](const std::string& path) { test::WriteAll(path, test::Pattern(300)); }); };
        replacedBy(test::Pattern(300));
        break;
    case Meanwhile::SymlinkOutside:
        act = [&] {
            ReplaceTable([&](const std::string& path) {
                ASSERT_EQ(symlink(Outside("letter.txt").c_str(), path.c_str()), 0);
            });
        };
        replacedBy(test::LinkEntry(Outside("letter.txt")));
        break;
    case Meanwhile::Restructure:
        act = [&] { ReplaceTable([&](const std::string& path) { test::CopyFile(otherTable, path); }); };
        replacedBy(test::ReadAll(otherTable.native()));
        break;
    case Meanwhile::Fifo:
        act = [&] { ReplaceTable([](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }); };
        replacedBy(test::SpecialEntry());
        break;
    case Meanwhile::RewriteInPlace:
        // Copied over it, as a restore does: the same file, other bytes.
        act = [&] { test::WriteAll(Table(), test::ReadAll(otherTable.native())); };
        folderAfter[kTable] = test::ReadAll(otherTable.native());
        break;
    case Meanwhile::AddRecords: {
        // One more record in the header's count, the counter left as it was.
        test::Bytes added = tableBefore_.at(kTable);
        ++added.at(kRecordCountOffset);
        act = [&, added] { test::WriteAll(Table(), added); };
        folderAfter[kTable] = added;
        break;
    }
    }
    SetWriteStepHook([&](WriteStep step, const std::string& path) {
        EXPECT_EQ(path, Table());
        if (step == WriteStep::BeforeOpen)
            act();
    });

    const test::ScanOutcome outcome = Scan();

    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(outcome.rows.Results(), (test::RowResults {{kTable, c.result}}));
    EXPECT_EQ(TakeSnapshot(folder_.Path()), folderAfter);
    EXPECT_EQ(TakeSnapshot(outside_.Path()), outsideAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, BeforeTheWrite,
                         testing::Values(RaceCase {"CounterRaisedAbove", Meanwhile::RaiseAbove, ScanResult::Ok},
                                         RaceCase {"CounterRaisedToTheValue", Meanwhile::RaiseToEqual, ScanResult::Ok},
                                         RaceCase {"CounterRaisedBelow", Meanwhile::RaiseBelow, ScanResult::Fixed},
                                         RaceCase {"LetterRenamedOver", Meanwhile::RenameOver, ScanResult::Error},
                                         RaceCase {"SymlinkOutside", Meanwhile::SymlinkOutside, ScanResult::Error},
                                         RaceCase {"RestructuredTable", Meanwhile::Restructure, ScanResult::Error},
                                         RaceCase {"Fifo", Meanwhile::Fifo, ScanResult::Error},
                                         RaceCase {"RewrittenInPlace", Meanwhile::RewriteInPlace, ScanResult::Error},
                                         RaceCase {"RecordsAdded", Meanwhile::AddRecords, ScanResult::Error}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the writer holds the table, a name given to another file no longer
// matters: the held file is the one written.
TEST_F(ConcurrentRepair, WhileHeldTheHeldFileIsWrittenWhateverBecomesOfItsName)
{
    SetWriteStepHook([&](WriteStep step, const std::string&) {
        if (step == WriteStep::Held)
            ReplaceTable([](const std::string& path) { test::WriteAll(path, test::Pattern(300)); });
    });

    const test::ScanOutcome outcome = Scan();

    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(outcome.rows.Results(), (test::RowResults {{kTable, ScanResult::Fixed}}));
    Snapshot folderAfter = tableBefore_;
    folderAfter[kTable] = test::Pattern(300);
    Snapshot outsideAfter = outsideBefore_;
    outsideAfter["zakazky.original"] = WithCounters(tableBefore_, {{kTable, kLastValue}}).at(kTable);
    EXPECT_EQ(TakeSnapshot(folder_.Path()), folderAfter);
    EXPECT_EQ(TakeSnapshot(outside_.Path()), outsideAfter);
}

// Another program that opens the table while the writer holds it is kept out,
// and its attempt alone breaks the writer's lease: nothing is written, as the
// program may come back for it at any moment.
TEST_F(ConcurrentRepair, AnotherProgramsOpenWhileHeldIsKeptOutAndStopsTheWrite)
{
    bool othersKeptOut = false;
    SetWriteStepHook([&](WriteStep step, const std::string&) {
        if (step != WriteStep::Held)
            return;
        // A waiting open would wait for this very process: ask without waiting.
        othersKeptOut = InAnotherProcess([&] {
            const int fd = open(Table().c_str(), O_RDONLY | O_NONBLOCK);
            return fd < 0 && errno == EWOULDBLOCK;
        });
    });

    const test::ScanOutcome outcome = Scan();

    EXPECT_TRUE(othersKeptOut);
    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(outcome.rows.Results(), (test::RowResults {{kTable, ScanResult::Error}}));
    EXPECT_EQ(TakeSnapshot(folder_.Path()), tableBefore_);
}

// A file system that reports at the close that it could not store the data,
// as a full network share does: not FIXED, although the bytes went out.
TEST_F(ConcurrentRepair, AFailedCloseIsNoRepair)
{
    os::faults::FailNextClose(EIO);

    const test::ScanOutcome outcome = Scan();

    os::faults::FailNextClose(std::nullopt);
    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(outcome.rows.Results(), (test::RowResults {{kTable, ScanResult::Error}}));
    EXPECT_EQ(TakeSnapshot(folder_.Path()), WithCounters(tableBefore_, {{kTable, kLastValue}}));
}

// Whoever holds the table, the kernel's write lease refuses the write and
// nothing changes.
struct HolderCase {
    const char* name;
    std::optional<HeldFile::Hold> hold;  // nothing: nobody holds the table
    HeldFile::Who who;
};

void PrintTo(const HolderCase& c, std::ostream* out) { *out << c.name; }

class HeldElsewhere : public ConcurrentRepair, public testing::WithParamInterface<HolderCase> {};

TEST_P(HeldElsewhere, KeepsTheTableUnwritten)
{
    const HolderCase& c = GetParam();
    if (geteuid() != 0)
        GTEST_SKIP() << "Holders of another user need root to be made.";
    std::optional<HeldFile> holder;
    if (c.hold) {
        try {
            holder.emplace(Table(), *c.hold, c.who);
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << "This machine cannot make the holder: " << e.what();
        }
    }

    const test::ScanOutcome outcome = Scan();

    if (holder) {
        EXPECT_EQ(outcome.failure, BusyMessage());
        EXPECT_EQ(outcome.rows.Results(), (test::RowResults {{kTable, std::nullopt}}));
        EXPECT_EQ(TakeSnapshot(folder_.Path()), tableBefore_);
    } else {
        EXPECT_EQ(outcome.failure, std::nullopt);
        EXPECT_EQ(outcome.rows.Results(), (test::RowResults {{kTable, ScanResult::Fixed}}));
        EXPECT_EQ(TakeSnapshot(folder_.Path()), WithCounters(tableBefore_, {{kTable, kLastValue}}));
    }
}

using Hold = HeldFile::Hold;
using Who = HeldFile::Who;

INSTANTIATE_TEST_SUITE_P(Table, HeldElsewhere,
                         testing::Values(HolderCase {"Nobody", std::nullopt, Who::ThisUser},
                                         HolderCase {"Descriptor", Hold::Open, Who::ThisUser},
                                         HolderCase {"MappingOnly", Hold::MappingOnly, Who::ThisUser},
                                         HolderCase {"AnotherUser", Hold::Open, Who::AnotherUser},
                                         HolderCase {"AnotherPidNamespace", Hold::Open, Who::AnotherPidNamespace}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two users share a table: nobody owns it, and a member of nobody's group may
// write it. Only the owner, or root, can lease it, and only a lease can say
// that nobody else has it open: without one the window does not write, holder
// or not, and says why.
enum class Repairer { Owner, GroupMember, RootWithoutTheRightToLease };

struct SharedCase {
    const char* name;
    Repairer repairer;
    bool ownerHoldsIt;
    std::optional<std::string> failure;  // "busy" for the busy message
    std::optional<ScanResult> result;
};

void PrintTo(const SharedCase& c, std::ostream* out) { *out << c.name; }

class SharedByTwoUsers : public ConcurrentRepair, public testing::WithParamInterface<SharedCase> {};

TEST_P(SharedByTwoUsers, IsWrittenOnlyUnderALease)
{
    const SharedCase& c = GetParam();
    if (geteuid() != 0)
        GTEST_SKIP() << "Other users need root to be made.";
    ASSERT_TRUE(test::ShareWithNobodysGroup(Table().c_str()));
    tableBefore_ = TakeSnapshot(folder_.Path());
    std::optional<HeldFile> owner;
    if (c.ownerHoldsIt)
        owner.emplace(Table(), Hold::Open, Who::AnotherUser);
    const Repairer repairer = c.repairer;

    const test::ScanOutcome outcome = test::ScanInChildProcess(folder_.Path().native(), [repairer] {
        switch (repairer) {
        case Repairer::Owner: return test::BecomeUser(test::kNobody, test::kNobodysGroup, {});
        case Repairer::GroupMember:
            return test::BecomeUser(test::kGroupMember, test::kGroupMember, {test::kNobodysGroup});
        case Repairer::RootWithoutTheRightToLease: break;
        }
        return test::DropLeaseRight();
    });

    EXPECT_EQ(outcome.failure, c.failure == "busy" ? std::optional(BusyMessage()) : c.failure);
    EXPECT_EQ(outcome.rows.Results(), (test::RowResults {{kTable, c.result}}));
    const bool written = c.result == ScanResult::Fixed;
    EXPECT_EQ(TakeSnapshot(folder_.Path()),
              written ? WithCounters(tableBefore_, {{kTable, kLastValue}}) : tableBefore_);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SharedByTwoUsers,
    testing::Values(SharedCase {"ByTheOwner", Repairer::Owner, false, std::nullopt, ScanResult::Fixed},
                    SharedCase {"ByTheOwnerWhileItIsOpenElsewhere", Repairer::Owner, true, "busy", std::nullopt},
                    SharedCase {"ByAGroupMember", Repairer::GroupMember, false, kNoLease, std::nullopt},
                    SharedCase {"ByAGroupMemberWhileTheOwnerHasItOpen", Repairer::GroupMember, true, kNoLease,
                                std::nullopt},
                    SharedCase {"ByRootWithoutTheRightToLease", Repairer::RootWithoutTheRightToLease, false, kNoLease,
                                std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// /proc/sys/fs/lease-break-time shortened to one second while it lives, where
// the kernel lets this process change it; back as it was when it goes. The
// setting is the whole system's: test processes that run side by side take
// turns through a lock, so that none restores another's one second.
class ShortLeaseBreak {
public:
    static std::unique_ptr<ShortLeaseBreak> Make()
    {
        const auto lockPath = std::filesystem::temp_directory_path() / "ordwell-lease-break-time.lock";
        const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0)
            return nullptr;
        std::string before;
        if (flock(lock, LOCK_EX) == 0)
            std::ifstream(kSetting) >> before;
        std::ofstream setting(kSetting);
        if (before.empty() || !(setting << "1" << std::flush)) {
            close(lock);
            return nullptr;
        }
        return std::unique_ptr<ShortLeaseBreak>(new ShortLeaseBreak(before, lock));
    }
    ~ShortLeaseBreak()
    {
        std::ofstream(kSetting) << before_;
        close(lock_);
    }

private:
    static constexpr char kSetting[] = "/proc/sys/fs/lease-break-time";
    ShortLeaseBreak(std::string before, int lock) : before_(std::move(before)), lock_(lock) {}
    std::string before_;
    int lock_;
};

// Another program opens the table while the writer holds it, before or after
// the writer's write, and then stores its own counter, as a Paradox program
// that adds a record does: either it only tries and waits for the writer to
// let go, or the writer does not let go (it was stopped) and the kernel takes
// the lease away after the break time. Whichever: the writer never writes
// over it and never says it repaired the table.
enum class Opener { TriesWhileHeld, GetsInByForce };

struct BreakCase {
    const char* name;
    WriteStep step;
    Opener opener;
    HeaderWriteResult result;
    const char* failure;
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class LeaseBroken : public ConcurrentRepair, public testing::WithParamInterface<BreakCase> {};

constexpr std::int32_t kOtherProgramsCounter = 5000;

TEST_P(LeaseBroken, IsNeverARepair)
{
    const BreakCase& c = GetParam();
    std::unique_ptr<ShortLeaseBreak> shortBreak;
    if (c.opener == Opener::GetsInByForce && !(shortBreak = ShortLeaseBreak::Make()))
        GTEST_SKIP() << "This kernel does not let the lease break time be shortened.";
    TTable table;
    const TableExamination examined = ExamineTable(table, Table(), {CounterSource::Engine, Comparison::Highest});
    int tried[2];
    ASSERT_EQ(pipe(tried), 0);
    pid_t opener = -1;
    SetWriteStepHook([&](WriteStep step, const std::string&) {
        if (step != c.step)
            return;
        opener = fork();
        if (opener == 0) {
            if (c.opener == Opener::TriesWhileHeld) {
                const bool keptOut = open(Table().c_str(), O_RDWR | O_NONBLOCK) < 0 && errno == EWOULDBLOCK;
                (void)!write(tried[1], &keptOut, 1);
            }
            // Waits until the writer lets go, or the kernel takes its lease.
            const int fd = open(Table().c_str(), O_RDWR);
            const unsigned char counter[4] = {kOtherProgramsCounter & 0xFF, kOtherProgramsCounter >> 8, 0, 0};
            const bool stored = fd >= 0 && pwrite(fd, counter, 4, paradox::fixed_header::kAutoIncCounter) == 4;
            _exit(stored && close(fd) == 0 ? 0 : 1);
        }
        if (c.opener == Opener::TriesWhileHeld) {
            bool keptOut = false;
            EXPECT_EQ(read(tried[0], &keptOut, 1), 1);
            EXPECT_TRUE(keptOut);
        } else {
            int status = 0;
            waitpid(opener, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            opener = -1;
        }
    });

    const TableRepair repair = RepairTable(Table(), examined);

    if (opener > 0) {
        int status = 0;
        waitpid(opener, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    close(tried[0]);
    close(tried[1]);
    EXPECT_EQ(repair.result, c.result);
    EXPECT_EQ(repair.failure, c.failure);
    EXPECT_EQ(repair.newCounter, std::nullopt);
    EXPECT_EQ(TakeSnapshot(folder_.Path()), WithCounters(tableBefore_, {{kTable, kOtherProgramsCounter}}));
}

constexpr char kOpenedMeanwhile[] =
    "another program opened the table while it was being repaired; run the repair again";
// Names the value written, and says to look again at once.
constexpr char kOpenedWhileWritten[] =
    "The counter was written as 3988, but another program opened the table while it was being written and may have "
    "changed the counter since: check the table again now, and repair it again if it needs it.";

INSTANTIATE_TEST_SUITE_P(
    Table, LeaseBroken,
    testing::Values(BreakCase {"BeforeTheWriteTried", WriteStep::Held, Opener::TriesWhileHeld,
                               HeaderWriteResult::Failed, kOpenedMeanwhile},
                    BreakCase {"BeforeTheWriteByForce", WriteStep::Held, Opener::GetsInByForce,
                               HeaderWriteResult::Failed, kOpenedMeanwhile},
                    BreakCase {"AfterTheWriteTried", WriteStep::Written, Opener::TriesWhileHeld,
                               HeaderWriteResult::Contested, kOpenedWhileWritten},
                    BreakCase {"AfterTheWriteByForce", WriteStep::Written, Opener::GetsInByForce,
                               HeaderWriteResult::Contested, kOpenedWhileWritten}),
    [](const auto& info) { return std::string(info.param.name); });

// A table changed in place between the check and the write says why it was
// not written.
TEST_F(ConcurrentRepair, ATableChangedAfterItWasCheckedSaysSo)
{
    TTable table;
    const TableExamination examined = ExamineTable(table, Table(), {CounterSource::Engine, Comparison::Highest});
    test::Bytes added = tableBefore_.at(kTable);
    ++added.at(kRecordCountOffset);
    test::WriteAll(Table(), added);

    const TableRepair repair = RepairTable(Table(), examined);

    EXPECT_EQ(repair.result, HeaderWriteResult::Failed);
    EXPECT_EQ(repair.failure, kChangedAfterCheck);
    EXPECT_EQ(test::ReadAll(Table()), added);
}

}  // namespace
}  // namespace ordwell
