// Feeds arbitrary bytes to the engine as a table file and, after a marker, as
// its primary index, and does what the scan and the command line do with
// them: open, describe the table and its fields, go to the last record, read
// the first auto-increment field there and its highest value over every
// record, hold a keyed table's index against it (none when the input has no
// marker), and make the index anew. The new index goes to memory, not to a
// file beside the table, and is held against the table in turn: one the
// engine builds that its own check does not find in step is a finding, as
// is any crash, hang, leak or undefined behaviour.

#include "engine/EngineApi.h"
#include "format/ParadoxLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Between the table's bytes and the index's; scripts/lib.sh makes the seeds
// of real pairs with it.
constexpr std::string_view kIndexMarker = "\nORDWELL-FUZZ-PX\n";

// An in-memory file whose path the engine opens like any other.
class MemoryFile {
public:
    explicit MemoryFile(const char* name) : fd_(memfd_create(name, MFD_CLOEXEC))
    {
        if (fd_ < 0)
            std::abort();
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~MemoryFile() { close(fd_); }

    int Fd() const { return fd_; }

    const char* Holding(const std::uint8_t* data, std::size_t size) const
    {
        if (ftruncate(fd_, 0) != 0 || pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size))
            std::abort();
        return path_.c_str();
    }

private:
    int fd_;
    std::string path_;
};

// One engine session for the whole run, given the sample tables' password so
// that protected inputs are read too.
class Target {
public:
    Target() : api_(OrdwellEngineEntry())
    {
        if (api_->startSession(&session_) != 0 || api_->addPassword(session_, "123", 3) != 0)
            std::abort();
    }
    ~Target() { api_->endSession(session_); }

    void Run(const std::uint8_t* data, std::size_t size)
    {
        const std::uint8_t* end = data + size;
        const std::uint8_t* marker = std::search(data, end, kIndexMarker.begin(), kIndexMarker.end());
        const char* tablePath = table_.Holding(data, static_cast<std::size_t>(marker - data));
        const char* indexPath = nullptr;
        if (marker != end) {
            const std::uint8_t* index = marker + kIndexMarker.size();
            indexPath = index_.Holding(index, static_cast<std::size_t>(end - index));
        }
        OwCursor* cursor = nullptr;
        if (api_->openTable(session_, -1, tablePath, tablePath, &cursor) != 0) {
            TouchErrorLines();
            return;
        }
        OwTableInfo table {};
        if (api_->describeTable(cursor, &table) != 0)
            std::abort();
        const std::uint8_t* header = nullptr;
        std::uint32_t headerLength = 0;
        // The header lies inside the file, and every byte of it can be read.
        if (api_->headerBytes(cursor, &header, &headerLength) != 0 || headerLength == 0 || headerLength > size)
            std::abort();
        lastHeaderByte_ = header[headerLength - 1];
        const int autoInc = DescribeFields(cursor);
        if (autoInc >= 0)
            SaysWhyIfRefused(api_->highestInteger(cursor, static_cast<std::uint16_t>(autoInc), &value_));
        if (api_->moveToLast(cursor) == 0) {
            if (autoInc >= 0 && api_->readInteger(cursor, static_cast<std::uint16_t>(autoInc), &value_) != 0)
                std::abort();
        } else {
            TouchErrorLines();
        }
        if (table.keyFieldCount > 0) {
            CheckIndex(cursor, indexPath);
            BuildIndex(cursor, indexPath ? index_.Fd() : OW_NO_FILE);
        }
        api_->closeTable(cursor);
    }

private:
    // A verdict it can give, and a readable text for each problem kept, as
    // many as it counted up to the kept ones; a refusal only for a table
    // whose chain cannot be read.
    void CheckIndex(OwCursor* cursor, const char* indexPath) const
    {
        OwIndexCheck check {};
        if (api_->checkIndex(cursor, indexPath, &check) != 0) {
            TouchErrorLines();
            return;
        }
        if (check.verdict > OW_INDEX_UNREADABLE || (check.verdict == OW_INDEX_OK) != (check.problemCount == 0))
            std::abort();
        std::uint32_t kept = 0;
        while (const char* problem = api_->indexProblem(cursor, kept)) {
            if (std::strlen(problem) == 0)
                std::abort();
            ++kept;
        }
        if (kept != std::min(check.problemCount, OW_INDEX_PROBLEMS_KEPT))
            std::abort();
    }

    // A new index, or a refusal that says why; one built is in step with the
    // table it was built from.
    void BuildIndex(OwCursor* cursor, intptr_t oldIndex)
    {
        OwIndexBuild build {};
        if (api_->buildIndex(cursor, oldIndex, &build) != 0) {
            TouchErrorLines();
            return;
        }
        if (build.outcome > OW_REBUILD_UNSEEN_LAYOUT)
            std::abort();
        if (build.outcome != OW_REBUILD_BUILT) {
            const char* why = api_->indexRefusal(cursor);
            if (!why || std::strlen(why) == 0 || build.length != 0)
                std::abort();
            return;
        }
        if (api_->indexRefusal(cursor) || build.length == 0)
            std::abort();
        built_.Holding(build.bytes, static_cast<std::size_t>(build.length));
        OwIndexCheck check {};
        if (api_->checkHeldIndex(cursor, built_.Fd(), &check) != 0 || check.verdict != OW_INDEX_OK)
            std::abort();
    }

    // Every field must be described and named; returns the first
    // auto-increment field, -1 when there is none.
    int DescribeFields(OwCursor* cursor) const
    {
        const std::uint16_t count = api_->fieldCount(cursor);
        OwFieldDesc fields[UINT8_MAX];
        if (count == 0 || count > UINT8_MAX || api_->describeFields(cursor, fields, count) != 0)
            std::abort();
        int autoInc = -1;
        for (std::uint16_t i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (api_->fieldName(cursor, i, &name) != 0)
                std::abort();
            if (std::strlen(name) > UINT16_MAX)
                std::abort();  // a name lies inside the header
            if (autoInc < 0 && fields[i].type == static_cast<std::uint8_t>(ordwell::paradox::FieldCode::AutoInc))
                autoInc = i;
        }
        return autoInc;
    }

    void SaysWhyIfRefused(OwResult result) const
    {
        if (result != 0)
            TouchErrorLines();
    }

    // Every line of a refusal must be a readable string.
    void TouchErrorLines() const
    {
        const std::uint32_t count = api_->errorLineCount(session_);
        if (count == 0)
            std::abort();
        for (std::uint32_t i = 0; i < count; ++i)
            if (std::strlen(api_->errorLine(session_, i)) == 0)
                std::abort();
    }

    const OwEngineApi* api_;
    OwSession* session_ = nullptr;
    MemoryFile table_ {"table.db"};
    MemoryFile index_ {"table.px"};
    MemoryFile built_ {"built.px"};
    std::int32_t value_ = 0;
    std::uint8_t lastHeaderByte_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Target target;
    target.Run(data, size);
    return 0;
}
