#include "os/Interrupts.h"

#include "os/win32/Interrupts.h"

#include <atomic>
#include <windows.h>

namespace ordwell::os {
namespace {

std::atomic<bool> requested {false};

// Called by the system on a thread of its own, at any moment: it only notes
// the request, which the program acts on where it can stop safely.
BOOL WINAPI NoteRequest(DWORD event)
{
    const bool sessionEnds = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && !sessionEnds)
        return FALSE;
    requested = true;
    SetEvent(win32::InterruptEvent());
    // When the console closes or the session ends, the system ends the
    // process as soon as this returns, or a few seconds after it was called:
    // waiting here lets the program finish the table at hand and end by
    // itself within that time.
    if (sessionEnds)
        Sleep(INFINITE);
    return TRUE;
}

}  // namespace

void CatchInterrupts()
{
    // Once, however often it is called: the system would call a handler as
    // often as it was added.
    static const bool added = SetConsoleCtrlHandler(NoteRequest, TRUE);
    (void)added;
}

bool InterruptRequested()
{
    return requested;
}

namespace win32 {

void* InterruptEvent()
{
    // Manual-reset: it stays set, as the flag does.
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

}  // namespace win32

}  // namespace ordwell::os
