#pragma once

#include "platform/FileIdentity.h"

#include "os/File.h"
#include "os/Folder.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ordwell {

// Mode words, as the VCL's TFileStream takes them: access in the low bits,
// sharing in the high nibble. Only the two combinations below are implemented.
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmShareDenyNone = 0x0040;

// An open regular file that is closed when the object goes. Opens existing
// files only, and refuses anything that is not a regular file.
//  - fmOpenRead | fmShareDenyNone reads and lets others read and write;
//  - fmOpenReadWrite (no share flag: exclusive) opens only while nobody else
//    has the file open, and keeps every other open out while it is held; a
//    read-only file is refused, and so is one where that cannot be made sure
//    of, unless the rules allow it.
class TFileStream {
public:
    // Throws EFOpenError "Cannot open file "<full path>". <system text>", as
    // ENotRegularFileError when the name leads to no regular file, or is a
    // link that an exclusive open does not go through; for a file on a
    // network share (or another file system that does not show every
    // opener) the text says why it is refused there; where no lease can be
    // had, the message says why and what to do instead.
    TFileStream(const os::PathAt& path, std::uint16_t mode, os::ExclusiveRules rules = {});
    TFileStream(TFileStream&&) = default;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // A file made anew, held as fmOpenReadWrite holds one (see
    // os::File::CreateNew): with the owner, group and permissions of the
    // file that `like` holds, where the system keeps them. Throws
    // EFOpenError, with the refusal os::ErrorKind::Exists when the name is
    // taken; nothing is left behind.
    static TFileStream CreateNew(const os::PathAt& path, const TFileStream& like);

    // The system's handle on the file, through which the database engine
    // reads a file that this stream holds.
    std::intptr_t Handle() const { return file_.Handle(); }

    // Which file was opened, whatever became of its name since.
    FileIdentity Identity() const { return file_.Identity(); }
    // The file's length when it was opened: what an exclusive stream holds.
    std::uint64_t LengthAtOpen() const { return file_.LengthAtOpen(); }
    // Whether an exclusive stream still keeps everybody else out; see
    // os::File::StillExclusive.
    bool StillExclusive() const { return file_.StillExclusive(); }
    // The kind of file system that holds an exclusive stream's file, as it
    // was when the file was opened. Throws os::Error.
    os::MountKind Mount() const { return file_.Mount(); }

    // Moves to an offset from the start of the file; past the end is allowed.
    // Returns the new position, or -1 for a negative offset.
    std::int64_t Seek(std::int64_t offset);
    // Both return the number of bytes transferred; a failed call counts as 0.
    // A write is one call to the system, which may take fewer bytes.
    std::int32_t Read(void* buffer, std::int32_t count);
    std::int32_t Write(const void* buffer, std::int32_t count);
    // Write, but only while an exclusive stream still keeps everybody else
    // out, asked right before the one call to the system: nothing, and
    // nothing written, when it no longer does.
    std::optional<std::int32_t> WriteWhileExclusive(const void* buffer, std::int32_t count);
    // The system's reason why the last write took no bytes; empty after one
    // that took any.
    const std::string& WriteFailure() const { return writeFailure_; }
    // Reads exactly count bytes or throws EReadError "Stream read error".
    void ReadBuffer(void* buffer, std::int32_t count);
    // Writes exactly count bytes, in as many calls as the system needs, or
    // throws EWriteError with the system's reason ("Stream write error"
    // where it gives none).
    void WriteBuffer(const void* buffer, std::int32_t count);

    // Both throw EWriteError with the system's text when it reports that what
    // was written could not be stored. Closing ends the stream either way.
    void FlushBuffers();
    void Close();
    // Gives the file of a stream made by CreateNew, which lies at `from`, the
    // name `to` in the same folder in place of whatever had it (see
    // os::File::ReplaceName), and stores that name on the device. Each
    // throws EWriteError with the system's text.
    void ReplaceName(const os::PathAt& from, const os::PathAt& to);
    void FlushName(const os::PathAt& path);
    // Takes the name of a file made by CreateNew away and ends the stream.
    // Throws EWriteError with the system's text; ended either way.
    void Remove(const os::PathAt& path);

private:
    explicit TFileStream(os::File file) : file_(std::move(file)) {}

    os::File file_;
    std::int64_t position_ = 0;
    std::string writeFailure_;
};

}  // namespace ordwell
