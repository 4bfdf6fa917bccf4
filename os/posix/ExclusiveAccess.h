#pragma once

namespace ordwell::os::posix {

enum class ExclusiveAccess {
    Leased,  // a kernel write lease: nobody else has the file open
    Looked,  // no lease could be had, and /proc shows nobody else with it open
    Busy,    // someone else has the file open
    NoLease, // no lease could be had, and no look was allowed
};

// Whether nobody else, in any process, has the open file open; when so, every
// other open is kept out (or made to wait) until EndExclusiveAccess. Asked of
// the kernel with a write lease, which it grants only while no other open file
// description of the file exists (in any process, of any user, in any
// namespace, a mapping included). Where no lease can be had, answered as far
// as /proc lets this process see, when that is allowed.
ExclusiveAccess TakeExclusiveAccess(int fd, bool allowWithoutLease);
// Whether the lease is still whole: false once another program's open has
// started to break it, and once the kernel has taken it away.
bool LeaseHeld(int fd);
void EndExclusiveAccess(int fd);

}  // namespace ordwell::os::posix
