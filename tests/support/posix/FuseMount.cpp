#include "tests/support/posix/FuseMount.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ordwell::test {
namespace {

// Runs the program with its output away; true when it succeeded.
bool Succeeds(std::vector<std::string> command)
{
    std::vector<char*> argv;
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, 0);
        dup2(nothing, 1);
        dup2(nothing, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

FuseMount::FuseMount(const std::string& served, const std::string& at) : at_(at)
{
    // hard_remove: a file removed while open goes at once, as on the file
    // system served, not renamed to a hidden name until its last handle is
    // released, which comes to the FUSE library in its own time.
    if (!Succeeds({"/usr/bin/bindfs", "-o", "hard_remove", served, at}))
        throw std::runtime_error("bindfs could not mount " + served + " at " + at);
}

FuseMount::~FuseMount()
{
    Succeeds({"/usr/bin/fusermount", "-u", at_});
}

}  // namespace ordwell::test
