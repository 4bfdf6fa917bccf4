#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ordwell::bench {

// Bytes this process has asked the system to read so far, whether the page
// cache or the disk served them.
std::uint64_t BytesReadSoFar();

// The largest resident size this process has had, in KiB.
std::uint64_t PeakResidentKiB();

// Runs this program again with these arguments in a fresh process and returns
// the number it prints; throws std::runtime_error when it fails.
std::uint64_t NumberFromChild(const std::vector<std::string>& arguments);

}  // namespace ordwell::bench
