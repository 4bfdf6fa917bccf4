#pragma once

#include <string>
#include <sys/types.h>

namespace ordwell::test {

// Another process that holds a file until this object goes.
class HeldFile {
public:
    enum class Hold {
        Open,         // a descriptor, no lock
        ReadLock,     // a descriptor with a whole-file open-file-description lock
        WriteLock,
        MappingOnly,  // a shared mapping, its descriptor closed
    };
    enum class Who {
        ThisUser,
        AnotherUser,          // needs root to become nobody
        AnotherPidNamespace,  // needs the right to make one
    };

    // Throws std::runtime_error when the process could not hold the file.
    HeldFile(const std::string& path, Hold hold, Who who = Who::ThisUser);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    pid_t child_ = -1;
    int release_ = -1;
};

}  // namespace ordwell::test
