/*
 * Tells what lies at a path: lstat sees a link itself, then stat replaces the result with its
 * target's, so kind and identity describe the target.
 */
#include "os/PathStatus.h"

#include "os/posix/Errno.h"

#include <sys/stat.h>

namespace ordwell::os {
namespace {

PathKind KindOf(mode_t mode)
{
    return S_ISDIR(mode) ? PathKind::Folder : S_ISREG(mode) ? PathKind::File : PathKind::Other;
}

}  // namespace

PathStatus StatusOf(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return {PathKind::Missing, false, {}};
        throw posix::ErrnoError(errno);
    }
    const bool link = S_ISLNK(status.st_mode);
    // A dangling link is Missing with the flag set; a name that does not exist has it unset.
    if (link && stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return {PathKind::Missing, true, {}};
        throw posix::ErrnoError(errno);
    }
    return {KindOf(status.st_mode), link,
            {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)}};
}

}  // namespace ordwell::os
