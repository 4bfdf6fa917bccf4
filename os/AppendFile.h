#pragma once

#include "os/FileIdentity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ordwell::os {

// A regular file that records are added to at its end, made when missing.
// Each record goes out in one write where the system takes it whole and is on
// the device before Append returns, so that a crash or a power cut loses no
// record of what was done, and two programs appending at once do not mix
// their records. Every error is thrown as os::Error.
class AppendFile {
public:
    // Opened for reading and appending, without waiting: anything but a
    // regular file under the name (a FIFO, a device, a folder) is refused as
    // ErrorKind::NotRegularFile before anything is read or written.
    explicit AppendFile(const std::string& path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    FileIdentity Identity() const { return identity_; }
    std::uint64_t LengthAtOpen() const { return lengthAtOpen_; }
    // Up to `count` bytes from the offset; fewer only where the file ends.
    std::string ReadAt(std::uint64_t offset, std::size_t count) const;
    // When any part of it fails, the file is cut back to where the record
    // began, so that no torn record is left for the next one to follow; not
    // when another program has appended after it meanwhile.
    void Append(std::string_view record);

private:
    std::intptr_t handle_;  // a descriptor on POSIX, a HANDLE on Windows
    FileIdentity identity_;
    std::uint64_t lengthAtOpen_ = 0;
};

namespace faults {
// Test seam for a disk that fills up during an append: the next Append
// stores this many bytes of its record (all of them at most), then reports
// this system error code, as a write or the flush to the device would.
void FailNextAppend(std::optional<int> code, std::size_t landed = 0);
}  // namespace faults

}  // namespace ordwell::os
