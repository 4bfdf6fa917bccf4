/*
 * Keeps a shared library loaded for as long as the object lives; addresses from Symbol must not be
 * used after that.
 */
#include "os/Library.h"

#include "os/posix/Errno.h"

#include <dlfcn.h>
#include <unistd.h>

namespace ordwell::os {

Library::Library(const std::string& path)
{
    // dlopen reports failure only as text, so this check supplies an error number.
    if (access(path.c_str(), F_OK) != 0)
        throw posix::ErrnoError(errno);
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        throw Error(ErrorKind::Other, 0, reason ? reason : "The library will not load");
    }
}

Library::~Library()
{
    dlclose(handle_);
}

void* Library::Symbol(const char* name) const
{
    return dlsym(handle_, name);
}

}  // namespace ordwell::os
