#include "engine/TableFile.h"

#include "engine/Failure.h"
#include "os/Error.h"

#include <algorithm>

namespace ordwell::engine {
namespace {

// Enough for 32 blocks of 2 KiB, the commonest size, in one read.
constexpr std::size_t kWindowSize = 64 * 1024;
// A read that starts at most this far past the end of the one before goes on
// forward. Block headers of 4 KiB blocks or smaller lie on every page, so a
// window over them takes no page from the disk that single reads would not;
// the headers of larger blocks are read one at a time.
constexpr std::uint64_t kForwardGap = 4096;

os::File OpenFile(std::intptr_t folder, const std::string& name)
{
    try {
        return os::File(folder, name, os::Sharing::DenyNone);
    } catch (const os::Error& error) {
        switch (error.Kind()) {
        case os::ErrorKind::NotFound: throw Failure(OW_ERR_NO_SUCH_TABLE);
        case os::ErrorKind::Busy: throw Failure(OW_ERR_TABLE_BUSY);
        case os::ErrorKind::NotRegularFile: throw Failure(OW_ERR_UNKNOWN_TABLE_TYPE, "The path names no regular file.");
        default: throw Failure(OW_ERR_CANNOT_OPEN_FILE, error.what());
        }
    }
}

}  // namespace

TableFile::TableFile(std::intptr_t folder, const std::string& name)
{
    Open(folder, name);
}

void TableFile::Open(std::intptr_t folder, const std::string& name)
{
    Close();
    file_.emplace(OpenFile(folder, name));
    length_ = file_->LengthAtOpen();
}

void TableFile::OpenHeld(std::intptr_t file)
{
    Close();
    try {
        file_.emplace(os::File::SecondHandle(file));
    } catch (const os::Error& error) {
        throw Failure(OW_ERR_CANNOT_OPEN_FILE, error.what());
    }
    length_ = file_->LengthAtOpen();
}

void TableFile::Close() noexcept
{
    file_.reset();
    length_ = 0;
    windowStart_ = 0;
    windowLength_ = 0;
    previousEnd_ = 0;
}

os::MountKind TableFile::Mount() const
{
    try {
        return file_->Mount();
    } catch (const os::Error& error) {
        throw Failure(OW_ERR_READ_FAILURE, error.what());
    }
}

void TableFile::FillWindow(std::uint64_t offset, std::size_t needed, ReadAhead ahead) const
{
    std::uint64_t start = offset;
    std::size_t wanted = needed;
    if (length_ <= kReadWhole && needed <= length_ && offset <= length_ - needed) {
        start = 0;
        wanted = static_cast<std::size_t>(length_);
    } else if (ahead == ReadAhead::Allowed && offset >= previousEnd_ && offset - previousEnd_ <= kForwardGap) {
        const std::uint64_t rest = offset < length_ ? length_ - offset : 0;
        // Never less than asked for, so that a file that ends early says so below.
        wanted = std::max<std::size_t>(needed, std::min<std::uint64_t>(kWindowSize, rest));
    }
    if (capacity_ < wanted) {
        // A window's worth at least, so that it can serve the next file too.
        capacity_ = std::max(wanted, kWindowSize);
        room_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity_ + kBufferAlignment - 1);
        const auto roomAt = reinterpret_cast<std::uintptr_t>(room_.get());
        buffer_ = room_.get() + (kBufferAlignment - roomAt % kBufferAlignment) % kBufferAlignment;
    }
    windowStart_ = start;
    windowLength_ = 0;
    windowLength_ = ReadAtLeast(start, {buffer_, wanted}, static_cast<std::size_t>(offset - start) + needed);
}

std::size_t TableFile::ReadAtLeast(std::uint64_t offset, std::span<std::uint8_t> into, std::size_t needed) const
{
    std::size_t got = 0;
    try {
        // Fewer bytes only where the file ends: it may have shrunk since it
        // was opened, and what was read still holds.
        got = file_->ReadAt(offset, into);
    } catch (const os::Error& error) {
        throw Failure(OW_ERR_READ_FAILURE, error.what());
    }
    if (got < needed)
        throw Failure(OW_ERR_READ_FAILURE, "The file ended at byte " + std::to_string(offset + got) + " while "
                                               + std::to_string(needed) + " bytes were read from byte "
                                               + std::to_string(offset) + ".");
    return got;
}

}  // namespace ordwell::engine
