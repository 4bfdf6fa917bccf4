#include "os/Interrupts.h"

#include <csignal>

namespace ordwell::os {
namespace {

volatile std::sig_atomic_t requested = 0;

void NoteRequest(int)
{
    requested = 1;
}

}  // namespace

void CatchInterrupts()
{
    struct sigaction note {};
    note.sa_handler = NoteRequest;
    // Calls that can be restarted are: a read or write cut short would
    // otherwise surface as a failure. A wait for input is not restarted, so
    // that a prompt can give up.
    note.sa_flags = SA_RESTART;
    sigemptyset(&note.sa_mask);
    sigaction(SIGINT, &note, nullptr);
    sigaction(SIGTERM, &note, nullptr);
}

bool InterruptRequested()
{
    return requested != 0;
}

}  // namespace ordwell::os
