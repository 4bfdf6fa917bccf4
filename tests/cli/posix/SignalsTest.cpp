#include "cli/CommandLine.h"
#include "repair/HeaderAutoInc.h"
#include "tests/cli/CliTesting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Signals from the user and from the system, as they reach a run at a chosen
// moment: what waits for an input the run gives up at once, what holds a table
// for its write finishes it first.
namespace ordwell {
namespace {

using namespace std::chrono_literals;

// Whether the process is waiting in one of these system calls, as /proc says.
bool WaitingIn(int pid, std::initializer_list<long> calls)
{
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    return syscall >> number && std::find(calls.begin(), calls.end(), number) != calls.end();
}

// Waits until the process waits in one of the system calls, with no signal
// pending for it; fails after a generous while instead of hanging the tests.
::testing::AssertionResult WaitUntilWaitingIn(int pid, std::initializer_list<long> calls)
{
    for (auto waited = 0ms; waited < 20s; waited += 5ms) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        bool pending = false;
        while (std::getline(status, line))
            pending = pending || ((line.starts_with("SigPnd:") || line.starts_with("ShdPnd:"))
                                  && line.find_first_not_of("0\t ", 7) != std::string::npos);
        if (!pending && WaitingIn(pid, calls))
            return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(5ms);
    }
    return ::testing::AssertionFailure() << "process " << pid << " never waited in the system calls asked for";
}

// A password file that is a FIFO nobody writes: the run waits for it, and a
// request to stop ends that wait and the run.
struct StopCase {
    const char* name;
    int signal;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class WaitingForAPasswordFifo : public testing::TestWithParam<StopCase> {};

TEST_P(WaitingForAPasswordFifo, EndsAtOnceWhenAskedTo)
{
    test::ScratchDir scratch;
    test::CopyFolder(test::CorpusDir() / "broken" / "zakazky_counter-0", scratch.Path());
    const auto before = test::TakeSnapshot(scratch.Path());
    test::ScratchDir elsewhere;
    const std::string fifo = elsewhere.File("passwords");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    test::RunningCli running({"repair", "--password-file", fifo, scratch.Path().native()});
    ASSERT_TRUE(WaitUntilWaitingIn(running.Pid(), {SYS_ppoll}));

    kill(running.Pid(), GetParam().signal);
    const test::CliRun run = running.Wait();

    EXPECT_EQ(run.exitCode, 32);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(test::TakeSnapshot(scratch.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Signal, WaitingForAPasswordFifo,
                         testing::Values(StopCase {"Interruption", SIGINT}, StopCase {"Termination", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

// How the report's stream writes.
constexpr std::initializer_list<long> kWrites {SYS_write, SYS_writev};

// A report whose reader has stopped reading: the run waits to write it, and a
// first request to stop is noted, to be acted on where the run can stop; when
// another comes while no table is held, the program ends at once.
TEST(StalledReport, ASecondRequestToStopEndsTheProgramAtOnce)
{
    test::ScratchDir scratch;
    // Long names, so that a few lines fill a small pipe and the stream's buffer.
    const std::string longName(200, 'n');
    for (int i = 0; i < 100; ++i)
        test::CopyFile(test::CorpusDir() / "pyparadox" / "test.db", scratch.File(longName + std::to_string(i) + ".db"));
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    ASSERT_GT(fcntl(report[1], F_SETPIPE_SZ, 4096), 0);
    test::RunningCli running({"check", scratch.Path().native()}, test::BuiltCli(), [&] {
        dup2(report[1], 1);
        close(report[0]);
    });
    close(report[1]);
    ASSERT_TRUE(WaitUntilWaitingIn(running.Pid(), kWrites));

    kill(running.Pid(), SIGTERM);
    ASSERT_TRUE(WaitUntilWaitingIn(running.Pid(), kWrites));
    kill(running.Pid(), SIGTERM);
    const test::CliRun run = running.Wait();
    close(report[0]);

    EXPECT_EQ(run.signal, SIGTERM);
}

// Ctrl-Z while the run holds a table for its write stops the program only
// once that table is written and let go; the run then goes on where it was.
TEST(StopFromTheTerminal, WaitsUntilTheTableInHandIsWrittenAndClosed)
{
    test::ScratchDir folder;
    for (const char* name : {"a.db", "b.db", "c.db"})
        test::CopyFile(test::CorpusDir() / "broken" / "zakazky_counter-0" / "zakazky.db", folder.File(name));
    const auto before = test::TakeSnapshot(folder.Path());
    const std::string stoppedAt = folder.File("b.db");
    test::RunningCli running([&] {
        // A group of its own, which the test's process keeps from being
        // orphaned: the system stops no process of an orphaned group.
        setpgid(0, 0);
        SetWriteStepHook([&](WriteStep step, const std::string& path) {
            if (step == WriteStep::Held && path == stoppedAt)
                std::raise(SIGTSTP);
        });
        // Without their indexes, which are not what this is about.
        const std::vector<std::string> arguments {"repair", "--no-index", folder.Path().native()};
        return cli::RunCommandLine(arguments, std::cout, std::cerr);
    });

    int status = 0;
    ASSERT_EQ(waitpid(running.Pid(), &status, WUNTRACED), running.Pid());
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(test::TakeSnapshot(folder.Path()), test::WithCounters(before, {{"a.db", 3988}, {"b.db", 3988}}));
    // Let go: this process can lease it, which no other open would allow.
    const int fd = open(stoppedAt.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_EQ(fcntl(fd, F_SETLEASE, F_WRLCK), 0);
    fcntl(fd, F_SETLEASE, F_UNLCK);
    close(fd);
    kill(running.Pid(), SIGCONT);
    const test::CliRun run = running.Wait();

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(test::TakeSnapshot(folder.Path()),
              test::WithCounters(before, {{"a.db", 3988}, {"b.db", 3988}, {"c.db", 3988}}));
}

}  // namespace
}  // namespace ordwell
