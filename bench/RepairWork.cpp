/*
 * Raises the counters of prepared tables in several ways, so that the full writer can be timed
 * beside the bare write. Raise is the loop around WriteHeaderAutoInc; it runs in this process or,
 * for the case without leases, in a forked Helper that is asked over a pipe. Helpers are made at
 * the first call that needs them, kept in function statics and ended when those are destroyed. The
 * same class also holds large numbers of descriptors open. Callers pass a fresh value from
 * NextCounterValue for each run.
 */
#include "bench/RepairWork.h"

#include "format/ParadoxLayout.h"
#include "repair/HeaderAutoInc.h"
#include "tests/support/posix/LeaseRight.h"

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ordwell::bench {
namespace {

// A helper process that lives until the program ends; it is told to go by the
// end of its pipe.
class Helper {
public:
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    // Other helpers hold copies of this one's pipe, so its end is not
    // enough to stop it.
    ~Helper()
    {
        close(toChild_);
        close(fromChild_);
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }

    // Starts serve in a child, which reads from its first and writes to its
    // second descriptor.
    template <typename Serve>
    explicit Helper(Serve serve)
    {
        int down[2];
        int up[2];
        if (pipe(down) != 0 || pipe(up) != 0)
            throw std::runtime_error("cannot make a pipe");
        child_ = fork();
        if (child_ < 0)
            throw std::runtime_error("cannot fork");
        // The child stays inside this branch. _exit skips static destructors and the flushing of
        // stdio buffers, which are copies of the parent's and would otherwise be acted on twice.
        if (child_ == 0) {
            // Goes with the program, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(down[1]);
            close(up[0]);
            serve(down[0], up[1]);
            _exit(0);
        }
        close(down[0]);
        // With the parent's copy of the writing end closed, Receive meets the end of the pipe and
        // throws when the helper is gone, instead of waiting forever.
        close(up[1]);
        toChild_ = down[1];
        fromChild_ = up[0];
    }

    // The raw bytes of the value are sent, so T must hold no pointers or owned memory. Both sides
    // are the same program and agree on the layout. Each Send must be matched by a read of the
    // same type on the other side.
    template <typename T>
    void Send(const T& value) const
    {
        if (write(toChild_, &value, sizeof value) != sizeof value)
            throw std::runtime_error("the helper process is gone");
    }
    template <typename T>
    T Receive() const
    {
        T value {};
        if (read(fromChild_, &value, sizeof value) != sizeof value)
            throw std::runtime_error("the helper process failed");
        return value;
    }

private:
    pid_t child_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

// One process may hold only so many descriptors; a crowd shares them out.
constexpr std::size_t kPerProcess = 10000;

// What the helper without leases is asked to do.
struct Request {
    std::size_t count;
    std::int32_t value;
};

// The count is capped at the number of tables there are. A table adds 1 only if the writer reports
// Raised; other results are passed over and the loop goes on.
std::size_t Raise(const StaleTables& tables, std::size_t count, std::int32_t value, os::ExclusiveRules rules)
{
    std::size_t raised = 0;
    for (std::size_t i = 0; i < std::min(count, tables.paths.size()); ++i)
        raised += WriteHeaderAutoInc(tables.paths[i], value, tables.files[i], {rules}).result == HeaderWriteResult::Raised;
    return raised;
}

}  // namespace

std::int32_t NextCounterValue()
{
    static std::int32_t next = 1000;
    return ++next;
}

std::size_t RepairAll(const StaleTables& tables, std::size_t count, std::int32_t value)
{
    return Raise(tables, count, value, {});
}

std::size_t WriteAllAtLimit(const StaleTables& tables, std::size_t count, std::int32_t value)
{
    std::size_t written = 0;
    for (std::size_t i = 0; i < std::min(count, tables.paths.size()); ++i) {
        const int fd = open(tables.paths[i].c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        const paradox::CounterBytes counter = paradox::EncodeCounter(value);
        // The flush is tried only after a full write. A table that cannot be opened is skipped and
        // not counted.
        const bool stored = pwrite(fd, counter.data(), counter.size(), paradox::fixed_header::kAutoIncCounter)
                                == static_cast<ssize_t>(counter.size())
                            && fdatasync(fd) == 0;
        // close stands first so that it runs even when the write failed; otherwise the descriptor
        // would leak.
        written += close(fd) == 0 && stored;
    }
    return written;
}

std::size_t RepairAllWithoutLeases(const StaleTables& tables, std::size_t count, std::int32_t value)
{
    // Made at the first call and used by all later ones. The child works on its own copy of the
    // tables as they were at the fork, and later requests carry just a count and a value, so every
    // call must mean the same tables.
    static const std::unique_ptr<Helper> helper = [&tables] {
        if (geteuid() != 0)
            return std::unique_ptr<Helper>();
        return std::make_unique<Helper>([&tables](int in, int out) {
            // Given up in the child alone, so this process keeps its right. The answer is the
            // first message in the pipe.
            bool ready = test::DropLeaseRight();
            if (write(out, &ready, sizeof ready) != sizeof ready || !ready)
                return;
            for (Request asked {}; read(in, &asked, sizeof asked) == sizeof asked;) {
                const std::size_t raised = Raise(tables, asked.count, asked.value, {false, true});
                if (write(out, &raised, sizeof raised) != sizeof raised)
                    return;
            }
        });
    }();
    // Static, because the helper sends this message once; reading it again would take bytes of a
    // later result. It must be read before the first request. Without a helper it stays false and
    // each call throws.
    static const bool ready = helper && helper->Receive<bool>();
    if (!ready)
        throw std::runtime_error("a process without the right to lease needs root to be made");
    helper->Send(Request {count, value});
    return helper->Receive<std::size_t>();
}

void CrowdTheMachine(std::size_t descriptors)
{
    // The first call decides the number; later calls change nothing. 25000 descriptors become
    // three helpers with 10000, 10000 and 5000, and 0 makes none.
    static const std::vector<std::unique_ptr<Helper>> crowd = [descriptors] {
        std::vector<std::unique_ptr<Helper>> helpers;
        for (std::size_t left = descriptors; left > 0; left -= std::min(left, kPerProcess)) {
            const std::size_t count = std::min(left, kPerProcess);
            helpers.push_back(std::make_unique<Helper>([count](int in, int out) {
                const int first = open("/dev/null", O_RDONLY);
                bool held = first >= 0;
                // Starts at 1 because the open above already counts as one.
                for (std::size_t i = 1; held && i < count; ++i)
                    held = dup(first) >= 0;
                (void)!write(out, &held, sizeof held);
                // Nothing is ever sent, so this read blocks and keeps the descriptors open.
                char ignored;
                (void)!read(in, &ignored, 1);  // until the program ends
            }));
        }
        // Asked only after all helpers are started, so that they open their shares side by side.
        // Waiting for each answer means the crowd is complete when the call returns.
        for (const auto& helper : helpers)
            if (!helper->Receive<bool>())
                throw std::runtime_error("a helper process could not open its share of the descriptors");
        return helpers;
    }();
}

}  // namespace ordwell::bench
