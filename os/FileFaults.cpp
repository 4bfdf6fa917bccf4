/*
 * Holds one pending error code per file step for the whole program: each FailNext function
 * overwrites its step's slot, and TakeInjected empties the slot as it reads it.
 */
#include "os/FileFaults.h"

#include "os/File.h"

#include <array>
#include <cstddef>
#include <utility>

namespace ordwell::os::faults {
namespace {

// Indexed by the value of FileStep, so a step added there needs a larger array here.
std::array<std::optional<int>, 4> injected;

std::optional<int>& Of(FileStep step)
{
    return injected[static_cast<std::size_t>(step)];
}

}  // namespace

std::optional<int> TakeInjected(FileStep step)
{
    return std::exchange(Of(step), std::nullopt);
}

void FailNextClose(std::optional<int> code)
{
    Of(FileStep::Close) = code;
}

void FailNextWrite(std::optional<int> code)
{
    Of(FileStep::Write) = code;
}

void FailNextSync(std::optional<int> code)
{
    Of(FileStep::Sync) = code;
}

void FailNextRename(std::optional<int> code)
{
    Of(FileStep::Rename) = code;
}

}  // namespace ordwell::os::faults
