#pragma once

#include <string>
#include <sys/types.h>

namespace ordwell::test {

// Another process that keeps a file open until this object goes: with no lock,
// or with a whole-file open-file-description read or write lock.
class HeldFile {
public:
    enum class Lock { None, Read, Write };

    HeldFile(const std::string& path, Lock lock);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    pid_t child_ = -1;
    int release_ = -1;
};

}  // namespace ordwell::test
