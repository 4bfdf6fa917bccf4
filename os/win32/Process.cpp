#include "os/Process.h"

#include <windows.h>

namespace ordwell::os {

void PrepareProcess()
{
    // A drive without a disk or a failing network share must fail the call,
    // not stop the program at a box that waits for someone to click it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Whatever is loaded later comes from the system's folder only, never
    // from the current folder or PATH.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace ordwell::os
