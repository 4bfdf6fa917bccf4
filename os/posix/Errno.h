#pragma once

#include "os/Error.h"

#include <cerrno>

namespace ordwell::os::posix {

// The refusal that an errno value stands for.
Error ErrnoError(int error);

// For calls that may be interrupted by a signal: repeats the call until it
// gives something other than an EINTR failure.
template <typename Call>
auto RetryOnInterrupt(Call call)
{
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

}  // namespace ordwell::os::posix
