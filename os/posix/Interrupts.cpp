#include "os/Interrupts.h"

#include "os/posix/Interrupts.h"

#include <csignal>

namespace ordwell::os {
namespace {

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM};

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
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : kInterruptSignals)
        sigaddset(&blocked, signal);
    pthread_sigmask(SIG_BLOCK, &blocked, &before_);
}

BlockedInterrupts::~BlockedInterrupts()
{
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace posix

}  // namespace ordwell::os
