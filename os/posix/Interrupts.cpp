#include "os/Interrupts.h"

#include "os/posix/Interrupts.h"

#include <csignal>
#include <span>

namespace ordwell::os {
namespace {

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM};
// What must wait while a file is held for its write: the interruptions, and
// a stop from the terminal.
constexpr int kDeferredSignals[] = {SIGINT, SIGTERM, SIGTSTP};

volatile std::sig_atomic_t requested = 0;

// Signals are blocked while a table is held, so a call here means that none
// is: a request that the first one did not bring to an end, as when a write
// to a stalled pipe hangs, ends the program at once.
void NoteRequest(int signal)
{
    if (requested) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    requested = 1;
}

sigset_t Signals(std::span<const int> signals)
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : signals)
        sigaddset(&set, signal);
    return set;
}

int deferring = 0;
sigset_t beforeDeferring;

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
    for (int signal : kInterruptSignals)
        sigaction(signal, &note, nullptr);
}

bool InterruptRequested()
{
    return requested != 0;
}

namespace posix {

BlockedInterrupts::BlockedInterrupts()
{
    const sigset_t blocked = Signals(kInterruptSignals);
    pthread_sigmask(SIG_BLOCK, &blocked, &before_);
}

BlockedInterrupts::~BlockedInterrupts()
{
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void BeginDeferringStops()
{
    if (deferring++ > 0)
        return;
    const sigset_t stops = Signals(kDeferredSignals);
    pthread_sigmask(SIG_BLOCK, &stops, &beforeDeferring);
}

void EndDeferringStops()
{
    if (--deferring == 0)
        pthread_sigmask(SIG_SETMASK, &beforeDeferring, nullptr);
}

}  // namespace posix

}  // namespace ordwell::os
