#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ordwell::os {

// A file that records are added to at its end, made when missing. Each record
// goes out in one write and is on the device before Append returns, so that
// a crash or a power cut loses no record of what was done, and two programs
// appending at once do not mix their records. Every error is thrown as
// os::Error.
class AppendFile {
public:
    explicit AppendFile(const std::string& path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    void Append(std::string_view record);

private:
    std::intptr_t handle_;  // a descriptor on POSIX, a HANDLE on Windows
};

}  // namespace ordwell::os
