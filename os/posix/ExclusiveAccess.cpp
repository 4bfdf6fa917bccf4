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

bool TakeExclusiveAccess(int fd)
{
    SurviveLeaseBreaks();
    // The kernel grants a write lease only while no other open file
    // description of the file exists: in any process, of any user, in any
    // namespace, a mapping whose descriptor was closed included.
    if (fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
        return true;
    if (errno == EAGAIN)
        return false;
    // No lease here: not the file's owner without CAP_LEASE, or a file system
    // without leases.
    return !AnotherOpenVisible(fd);
}

void EndExclusiveAccess(int fd)
{
    // Fails harmlessly where no lease was taken.
    fcntl(fd, F_SETLEASE, F_UNLCK);
}

}  // namespace ordwell::os::posix
