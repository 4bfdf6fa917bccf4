#pragma once

#include "os/Error.h"

namespace ordwell::os::win32 {

// The refusal that a system error code stands for, in the system's own words
// (its message table, in the user's language).
Error SystemError(unsigned long code);
// The refusal of the call this thread made last.
Error LastError();

}  // namespace ordwell::os::win32
