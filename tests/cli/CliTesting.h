#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace ordwell::test {

// The built program's path.
std::string BuiltCli();

struct CliRun {
    int exitCode = -1;  // -1: it did not exit by itself
    std::string out;
    std::string err;
    int signal = 0;  // the one that ended it, when one did
};

// A program (by default the built ordwell-cli) started with these arguments
// and standard input from /dev/null. inChild runs in the new process before
// the program starts, to set it up as a test needs. Killed and waited for when
// the object goes, unless Wait() was.
class RunningCli {
public:
    RunningCli(const std::vector<std::string>& arguments, const std::string& program = BuiltCli(),
               const std::function<void()>& inChild = {});
    // The program's own code in a child process: main is run there, with the
    // standard streams as above, and its result is the exit status.
    explicit RunningCli(const std::function<int()>& main);
    ~RunningCli();
    RunningCli(const RunningCli&) = delete;
    RunningCli& operator=(const RunningCli&) = delete;

    int Pid() const { return pid_; }
    CliRun Wait();

private:
    int pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// Runs the program as RunningCli does and waits for it.
CliRun RunCli(const std::vector<std::string>& arguments, const std::string& program = BuiltCli(),
              const std::function<void()>& inChild = {});

// For inChild: takes away root's power to read and list what its
// permissions forbid, here and in what the process starts.
void WithoutReadOverride();

// Each line of a JSON report parsed on its own; fails the test on a line that
// is not JSON.
std::vector<nlohmann::json> JsonLines(const std::string& report);

// The JSON line of the table at this path: found by its exact bytes, taken
// from path_base64 where the path is not UTF-8. Throws when there is none.
nlohmann::json LineOf(const std::vector<nlohmann::json>& lines, const std::string& path);

// Bytes from base64, as a reader of the report would decode them.
std::string FromBase64(const std::string& text);

// What the kernel calls this test program (and the processes it forks to hold
// files), as /proc shows it.
std::string OwnCommand();

}  // namespace ordwell::test
