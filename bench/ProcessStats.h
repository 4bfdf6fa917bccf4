#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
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

// The largest resident size this process has had, in KiB.
std::uint64_t PeakResidentKiB();

// Runs this program again with these arguments in a fresh process and returns
// the number it prints; throws std::runtime_error when it fails.
std::uint64_t NumberFromChild(const std::vector<std::string>& arguments);

}  // namespace ordwell::bench
