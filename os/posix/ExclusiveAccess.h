#pragma once

namespace ordwell::os::posix {

// Whether nobody else, in any process, has the open file open; when so, every
// other open is kept out (or made to wait) until EndExclusiveAccess. Asked of
// the kernel with a write lease where one can be had, else answered as far as
// /proc lets this process see.
bool TakeExclusiveAccess(int fd);
void EndExclusiveAccess(int fd);

}  // namespace ordwell::os::posix
