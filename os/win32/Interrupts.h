#pragma once

namespace ordwell::os::win32 {

// An event that is set when an interruption is requested, after the flag
// that InterruptRequested reads, so that a wait can end on it. A HANDLE.
void* InterruptEvent();

}  // namespace ordwell::os::win32
