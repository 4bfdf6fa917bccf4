#pragma once

#include "os/FileIdentity.h"
#include "os/Folder.h"
#include "os/MountKind.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ordwell::os {

enum class Sharing {
    // Reading, while others may read and write: refused only while someone
    // holds the file in a way that keeps writers' readers out.
    DenyNone,
    // Reading and writing, only while nobody else has the file open, and
    // keeping every other open out until the file is closed. A read-only file
    // is refused, and so is one where this cannot be made sure of, unless the
    // rules below allow it. While it is held, an interruption, a request to
    // terminate and a stop from the terminal wait until it is closed.
    Exclusive,
};

// Where an exclusive open may go on although this system cannot make sure
// that nobody else has the file open. Refused as ErrorKind::NetworkShare,
// whose Code() is then the MountKind, and ErrorKind::NoLease otherwise.
struct ExclusiveRules {
    // A file system on which other computers' use of a file is not seen (see
    // ExclusiveKeepsOthersOut).
    bool allowNetwork = false;
    // On Linux, where no kernel lease can be had (not the file's owner, nor
    // privileged): a look over /proc for other programs with the file open,
    // blind to whatever this process may not see there.
    bool allowWithoutLease = false;
};

// An existing regular file, open until Close() or until the object goes. It
// never creates a file and never blocks on a FIFO or device under the name:
// anything but a regular file is refused before the first read. An exclusive
// open never follows a symbolic link (or a junction) under the name: refused
// as ErrorKind::Link. Every error is thrown as os::Error.
class File {
public:
    File(const PathAt& path, Sharing sharing, ExclusiveRules rules = {});
    // By a name in the folder of this handle, or kCurrentFolder.
    File(std::intptr_t folder, const std::string& name, Sharing sharing, ExclusiveRules rules = {});
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&&) = delete;
    File(const File&) = delete;

    // A file made anew under a name that nothing in the folder has, never
    // through a link, for reading and writing; held as an Exclusive open
    // holds a file, though without a lease: nobody but this program knows
    // of it yet. It is given the owner, group and permissions of `like` on
    // POSIX, as a file put in like's place must keep its users; on Windows
    // it takes what the folder gives every new file. Throws os::Error,
    // ErrorKind::Exists when the name is taken; nothing is left behind.
    static File CreateNew(const PathAt& path, const File& like);
    // A second handle on the file this program holds open as `handle`, for
    // reading: it takes no lock and no lease of its own, and closing it
    // lets go of nothing that the first one holds. Throws os::Error.
    static File SecondHandle(std::intptr_t handle);

    // The system's handle, for SecondHandle.
    std::intptr_t Handle() const { return handle_; }
    FileIdentity Identity() const { return identity_; }
    // The length when it was opened, as the system said while admitting it.
    std::uint64_t LengthAtOpen() const { return lengthAtOpen_; }
    // The kind of file system that holds it: for an exclusive open as looked
    // at while it was opened; else as a look at its device found, maybe for
    // another file earlier, enough to report, not to write on (see
    // MountNow). Throws os::Error.
    MountKind Mount() const;
    // Up to into.size() bytes from the offset; fewer only where the file ends.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const;
    // One write; returns how many bytes the system took, which may be fewer
    // than given (a file-size limit, a full disk).
    std::size_t WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // The same, but only while an exclusive open still keeps everybody else
    // out (see StillExclusive), asked right before the write with nothing
    // else in between: nothing when it no longer does, and nothing written.
    std::optional<std::size_t> WriteAtWhileExclusive(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Waits until what was written is stored on the device.
    void Sync();
    // Whether an exclusive open still keeps everybody else out. On Linux a
    // kernel lease is broken when another program opens the file, and taken
    // away after /proc/sys/fs/lease-break-time seconds if this program does
    // not let go (when it was stopped, say): then no longer. Always true where
    // the open itself keeps the others out, and where no lease was taken.
    bool StillExclusive() const;
    // Ends exclusive access and closes. Throws when the system reports at the
    // close that the data could not be stored, as network file systems do; the
    // file is closed either way.
    void Close();
    // Gives this file, which lies at `from`, the name `to` in the same folder
    // in one step, in place of whatever had that name: on Windows through
    // this handle (made by CreateNew). Throws os::Error, both names as they
    // were.
    void ReplaceName(const PathAt& from, const PathAt& to);
    // Waits until the file's name `path` is stored on the device: on POSIX
    // the folder that holds it synced, on Windows the file written through.
    void SyncName(const PathAt& path);
    // Takes this file's name `path` away and closes it; on Windows through
    // this handle (made by CreateNew). Throws os::Error; closed either way.
    void Remove(const PathAt& path);

private:
    File(std::intptr_t handle, Sharing sharing, FileIdentity identity, std::uint64_t length)
        : handle_(handle), sharing_(sharing), identity_(identity), lengthAtOpen_(length)
    {
    }

    // The system's handle: a descriptor on POSIX, a HANDLE on Windows; -1 when
    // closed.
    std::intptr_t handle_ = -1;
    Sharing sharing_;
    bool leased_ = false;
    FileIdentity identity_;
    std::uint64_t lengthAtOpen_ = 0;
    std::optional<MountKind> heldOn_;  // an exclusive open's file system
};

// The kind of file system that holds the file at this path, looked at now.
// Throws os::Error.
MountKind MountNow(const PathAt& path);

namespace faults {
// Test seam for what a local disk never does: when set, the next Close()
// closes the file and then reports this system error code.
void FailNextClose(std::optional<int> code);
// The same for what a full disk does: the next WriteAt or
// WriteAtWhileExclusive writes nothing and reports this system error code.
void FailNextWrite(std::optional<int> code);
// The same for a failing device: the next Sync or SyncName reports this
// system error code.
void FailNextSync(std::optional<int> code);
// The next ReplaceName renames nothing and reports this system error code.
void FailNextRename(std::optional<int> code);
}  // namespace faults

}  // namespace ordwell::os
