#pragma once

// The failures a test may inject into File, kept once for both systems; each
// system throws a code taken here as its own error.

#include <optional>

namespace ordwell::os::faults {

enum class FileStep { Close, Write, Sync, Rename };

// The code set for this step, if any; taken, so that it fails once.
std::optional<int> TakeInjected(FileStep step);

}  // namespace ordwell::os::faults
