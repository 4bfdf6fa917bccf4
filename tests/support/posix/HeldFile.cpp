#include "tests/support/HeldFile.h"

#include "tests/support/posix/Users.h"

#include <fcntl.h>
#include <sched.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ordwell::test {
namespace {

// Opens the file as asked; true when it is held.
bool Take(const std::string& path, HeldFile::Hold hold)
{
    using Hold = HeldFile::Hold;
    const int fd = open(path.c_str(), hold == Hold::WriteLock ? O_RDWR : O_RDONLY);
    if (fd < 0)
        return false;
    if (hold == Hold::MappingOnly) {
        const bool mapped = mmap(nullptr, 1, PROT_READ, MAP_SHARED, fd, 0) != MAP_FAILED;
        close(fd);
        return mapped;
    }
    if (hold == Hold::Open)
        return true;
    struct flock range {};
    range.l_type = hold == Hold::WriteLock ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// Runs in the holding process: holds, says so, waits until the parent lets go.
[[noreturn]] void HoldUntilReleased(const std::string& path, HeldFile::Hold hold, int ready, int release)
{
    const char status = Take(path, hold) ? 'y' : 'n';
    (void)!write(ready, &status, 1);
    char ignored;
    (void)!read(release, &ignored, 1);  // returns when the parent closes its end
    _exit(0);
}

}  // namespace

HeldFile::HeldFile(const std::string& path, Hold hold, Who who)
{
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0)
        throw std::runtime_error("pipe");
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork");
    if (child == 0) {
        close(ready[0]);
        close(release[1]);
        if (who == Who::AnotherUser && !BecomeUser(kNobody, kNobodysGroup, {}))
            _exit(1);  // says nothing: the parent reads end of file
        if (who == Who::AnotherPidNamespace) {
            if (unshare(CLONE_NEWPID) != 0)
                _exit(1);
            // The first child made after unshare is the new namespace's process 1.
            const pid_t holder = fork();
            if (holder == 0)
                HoldUntilReleased(path, hold, ready[1], release[0]);
            close(ready[1]);
            close(release[0]);
            waitpid(holder, nullptr, 0);
            _exit(0);
        }
        HoldUntilReleased(path, hold, ready[1], release[0]);
    }
    close(ready[1]);
    close(release[0]);
    process_ = child;
    release_ = release[1];
    char status = 'n';
    const bool heard = read(ready[0], &status, 1) == 1;
    close(ready[0]);
    if (!heard || status != 'y') {
        close(static_cast<int>(release_));
        waitpid(static_cast<pid_t>(process_), nullptr, 0);
        throw std::runtime_error("the holding process could not hold " + path);
    }
}

HeldFile::~HeldFile()
{
    close(static_cast<int>(release_));
    waitpid(static_cast<pid_t>(process_), nullptr, 0);
}

}  // namespace ordwell::test
