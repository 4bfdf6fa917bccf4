/*
 * Turns an errno value into an Error that carries a system-independent kind, the number itself and
 * the system's text for it.
 */
#include "os/posix/Errno.h"

#include <cerrno>
#include <cstring>

namespace ordwell::os::posix {
namespace {

ErrorKind KindOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return ErrorKind::NotFound;
    case EBUSY:
    case EAGAIN:
    case ETXTBSY: return ErrorKind::Busy;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorKind::Denied;
    case EISDIR:
    case ENXIO: return ErrorKind::NotRegularFile;  // a folder, a socket, a device
    case EEXIST: return ErrorKind::Exists;
    // Errors of this kind can still be told apart by their number and text.
    default: return ErrorKind::Other;
    }
}

}  // namespace

Error ErrnoError(int error)
{
    return Error(KindOf(error), error, std::strerror(error));
}

}  // namespace ordwell::os::posix
