// Feeds arbitrary bytes to the engine as a table file and does what the scan
// does with it: open, go to the last record, read the first auto-increment
// field. Any crash, hang, leak or undefined behaviour is a finding.

#include "engine/EngineApi.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One engine session for the whole run, given the sample tables' password so
// that protected inputs are read too, and one in-memory file whose path the
// engine opens like any other.
class Target {
public:
    Target() : api_(OrdwellEngineEntry()), fd_(memfd_create("table.db", MFD_CLOEXEC))
    {
        if (fd_ < 0 || api_->startSession(&session_) != 0 || api_->addPassword(session_, "123", 3) != 0)
            std::abort();
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~Target()
    {
        api_->endSession(session_);
        close(fd_);
    }

    void Run(const std::uint8_t* data, std::size_t size)
    {
        if (ftruncate(fd_, 0) != 0 || pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size))
            std::abort();
        OwCursor* cursor = nullptr;
        if (api_->openTable(session_, path_.c_str(), &cursor) != 0) {
            TouchErrorLines();
            return;
        }
        if (api_->moveToLast(cursor) == 0)
            ReadFirstAutoInc(cursor);
        else
            TouchErrorLines();
        api_->closeTable(cursor);
    }

private:
    void ReadFirstAutoInc(OwCursor* cursor)
    {
        for (std::uint16_t i = 0; i < api_->fieldCount(cursor); ++i) {
            OwFieldDesc field {};
            if (api_->describeField(cursor, i, &field) != 0)
                std::abort();
            if (field.subKind == OW_SUB_AUTOINC) {
                std::int32_t value = 0;
                if (api_->readInteger(cursor, i, &value) != 0)
                    std::abort();
                return;
            }
        }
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
    int fd_;
    OwSession* session_ = nullptr;
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Target target;
    target.Run(data, size);
    return 0;
}
