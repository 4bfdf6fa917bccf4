#include "os/posix/ExclusiveAccess.h"

#include "os/posix/OtherOpeners.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>

namespace ordwell::os::posix {
namespace {

void NoteLeaseBreak(int) {}

// Another open of a leased file tells the holder with SIGIO, whose default
// action would end this program. The open itself waits until the lease goes,
// so there is nothing to do but stay alive.
void SurviveLeaseBreaks()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction current {};
        if (sigaction(SIGIO, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            return;  // someone else chose how to handle it
        struct sigaction quiet {};
        quiet.sa_handler = NoteLeaseBreak;
        quiet.sa_flags = SA_RESTART;
        sigemptyset(&quiet.sa_mask);
        sigaction(SIGIO, &quiet, nullptr);
    });
}

}  // namespace

ExclusiveAccess TakeExclusiveAccess(int fd, bool allowWithoutLease)
{
    SurviveLeaseBreaks();
    if (fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
        return ExclusiveAccess::Leased;
    if (errno == EAGAIN)
        return ExclusiveAccess::Busy;
    // No lease here: not the file's owner without CAP_LEASE, or a file system
    // without leases. The look over /proc misses what this process may not
    // see: other users' processes, other PID namespaces, descriptors in
    // flight, a server process serving the file to other computers.
    if (!allowWithoutLease)
        return ExclusiveAccess::NoLease;
    return AnotherOpenVisible(fd) ? ExclusiveAccess::Busy : ExclusiveAccess::Looked;
}

bool LeaseHeld(int fd)
{
    // While a break is under way the kernel already answers with the lease
    // that the breaker leaves: a read lease or none.
    return fcntl(fd, F_GETLEASE) == F_WRLCK;
}

void EndExclusiveAccess(int fd)
{
    // Fails harmlessly where no lease was taken.
    fcntl(fd, F_SETLEASE, F_UNLCK);
}

}  // namespace ordwell::os::posix
