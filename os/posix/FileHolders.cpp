#include "os/FileHolders.h"

#include "os/posix/Fd.h"
#include "os/posix/OtherOpeners.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace ordwell::os {

std::vector<Holder> FileHolders(const PathAt& path)
{
    const int folder = posix::AtFolder(path.FolderHandle());
    // Non-blocking and no terminal of ours: whatever lies there now, opening
    // it must not wait or act.
    const posix::Fd fd(::openat(folder, path.name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return posix::OtherHolders(fd.get());
}

}  // namespace ordwell::os
