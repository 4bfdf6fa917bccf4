#include "os/Process.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ordwell::os {

void PrepareProcess()
{
    std::signal(SIGXFSZ, SIG_IGN);
    // A walk holds every folder open from the top down to the one it lists:
    // a tree as deep as a path allows takes about 2,000 descriptors, beyond
    // the usual soft limit of 1,024. Nothing here waits on select().
    rlimit files {};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

void IgnoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

std::vector<std::string> ProgramArguments(int argc, char* argv[])
{
    return {argv + std::min(argc, 1), argv + argc};
}

std::string UserName()
{
    const uid_t user = geteuid();
    passwd entry {};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_name;
    return std::to_string(user);
}

std::string HostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

}  // namespace ordwell::os
