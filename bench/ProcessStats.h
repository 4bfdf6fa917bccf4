#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ordwell::bench {

// Bytes this process, and the programs it ran to their end, have asked the
// system to read so far, whether the page cache or the disk served them.
std::uint64_t BytesReadSoFar();

struct ProgramRun {
    std::string out;            // its standard output
    std::uint64_t peakKiB = 0;  // its largest resident size
};

// Runs a program to its end, its standard error left as it is; throws
// std::runtime_error unless it exits with one of the statuses given.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::initializer_list<int> statuses = {0});

// A program started with its standard output into a pipe, read as it writes.
// When the object goes, the pipe is closed and the program killed (SIGKILL,
// which it can neither catch nor wait out) and waited for, so that none is
// left running or unreaped, whatever it was doing.
class StartedProgram {
public:
    StartedProgram(const std::string& program, const std::vector<std::string>& arguments);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // The next whole line it writes, without its end. Throws
    // std::runtime_error when its output ends first, or when it writes
    // nothing for half a minute.
    std::string NextLine();

private:
    std::string program_;
    pid_t pid_ = 0;
    int out_ = -1;
    std::string unread_;
};

// The largest resident size this process has had, in KiB.
std::uint64_t PeakResidentKiB();

// Runs this program again with these arguments in a fresh process and returns
// the number it prints; throws std::runtime_error when it fails.
std::uint64_t NumberFromChild(const std::vector<std::string>& arguments);

}  // namespace ordwell::bench
