#pragma once

#include <cstdint>
#include <string>

namespace ordwell::test {

// Another process that holds a file until this object goes.
class HeldFile {
public:
    // POSIX and Windows hold files in their own ways; each hold stands for
    // what a program of that system does when it has a table open.
    enum class Hold {
        Open,         // POSIX: a descriptor, no lock; Windows: shares reading and writing
        ReadLock,     // POSIX: a whole-file open-file-description read lock; Windows: shares reading only
        WriteLock,    // POSIX: a write lock; Windows: read and write access, shares nothing
        MappingOnly,  // POSIX only: a shared mapping, its descriptor closed
    };
    enum class Who {
        ThisUser,
        AnotherUser,          // POSIX only; needs root to become nobody
        AnotherPidNamespace,  // POSIX only; needs the right to make one
    };

    // Throws std::runtime_error when the process could not hold the file.
    HeldFile(const std::string& path, Hold hold, Who who = Who::ThisUser);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    std::intptr_t process_ = -1;  // a process id on POSIX, a process handle on Windows
    std::intptr_t release_ = -1;  // the end of the pipe that the holder waits on
};

}  // namespace ordwell::test
