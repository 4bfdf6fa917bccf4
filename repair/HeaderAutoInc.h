#pragma once

#include "platform/FileIdentity.h"

#include "os/File.h"
#include "os/Folder.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The table header's auto-increment counter, read and written in place.
namespace ordwell {

// A counter as read, and the file it was read from.
struct HeaderCounter {
    std::int32_t value;
    FileIdentity file;
};

// Opens with full sharing. Throws EFOpenError when the file cannot be opened
// (or is no regular file) and EReadError when it ends before the counter does.
HeaderCounter ReadHeaderAutoInc(const os::PathAt& path);

// What was read of a table when it was decided that its counter needs repair:
// which file it is, and its header as it was then.
struct CheckedTable {
    FileIdentity file;
    std::vector<std::uint8_t> header;  // from the file's first byte on
};

enum class HeaderWriteResult {
    Raised,       // the value is stored and on the disk
    AlreadyHigh,  // the counter had reached the value meanwhile: nothing written
    Failed,       // nothing stored, or not known to be stored
    // Written, but another program opened the table before the write was
    // done, and may have changed the counter since.
    Contested,
};

struct HeaderWrite {
    HeaderWriteResult result;
    std::optional<std::int32_t> found;  // the counter as read once the file was held
    std::string failure;                // why, when Failed or Contested
    // Another program opened the table while it was held: before the write
    // (Failed) or after it (Contested).
    bool leaseBroken = false;
    // The table's lock file, found right before the write (Failed) or once
    // it was on the disk (Contested), as it is named; see WriteGuards.
    std::optional<std::string> lockFile;
};

// What a write looks at besides the exclusive open.
struct WriteGuards {
    os::ExclusiveRules rules;
    // Where the exclusive open cannot keep other computers out, whether the
    // table's lock file is looked for (LookForLockFile) right before the
    // write and again once it is on the disk, to stand in for it.
    bool lockFile = false;
};

// Raises the counter of the file that was checked to the value. Opens the file
// exclusively, which fails while anyone else has it open, and then compares
// and writes under that exclusive access. It writes nothing when the name now
// leads to another file or to no regular file, when any byte of the header
// but the counter's differs from the checked one (the file was rewritten in
// place, or records were added), when the counter has meanwhile reached the
// value, so that a counter is never lowered, when another program has opened
// the file since it was taken (a broken lease, asked right before the write
// with nothing else in between), or where the guards ask for it, when the
// table's lock file lies beside it. After a short write it puts the original
// bytes back. Raised only when the write, the flush to the disk and the close
// all succeeded with the file still held exclusively, and no lock file found
// after it. Throws EFOpenError when the file cannot be opened exclusively, or
// where the rules do not let the writer go on without knowing that nobody
// else has it open.
HeaderWrite WriteHeaderAutoInc(const os::PathAt& path, std::int32_t value, const CheckedTable& checked,
                               WriteGuards guards = {});

// Test seam: where in a write a test may act on the file as another program
// would: before the writer opens it, once it holds it exclusively, and once
// the new counter is written and on the disk, before the file is let go.
enum class WriteStep { BeforeOpen, Held, Written };
void SetWriteStepHook(std::function<void(WriteStep, const std::string& path)> hook);

}  // namespace ordwell
