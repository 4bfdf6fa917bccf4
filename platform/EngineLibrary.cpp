#include "platform/EngineLibrary.h"

#include "platform/DBEngineError.h"

#include "os/Error.h"
#include "os/Paths.h"

namespace ordwell {
namespace {

// The loader's own failures, numbered as the Paradox engine numbers its start
// failures.
constexpr std::uint16_t kCannotFindEngine = 0x2108;
constexpr std::uint16_t kCannotLoadEngine = 0x2109;

[[noreturn]] void StartFailed(std::uint16_t code)
{
    throw EDBEngineStartError(code);
}

std::unique_ptr<os::Library> LoadFromFirstFolder(const std::vector<std::string>& folders)
{
    // The engine is looked for beside the program only: without the
    // program's own path there is no folder to trust.
    if (folders.empty())
        throw EDBEngineStartError(kCannotFindEngine, {"The program's own folder could not be found."});
    for (const std::string& folder : folders) {
        try {
            return std::make_unique<os::Library>(folder + os::kPathSeparator + ORDWELL_ENGINE_LIBRARY);
        } catch (const os::Error& error) {
            if (error.Kind() != os::ErrorKind::NotFound)
                StartFailed(kCannotLoadEngine);
        }
    }
    StartFailed(kCannotFindEngine);
}

}  // namespace

EngineLibrary::EngineLibrary(const std::vector<std::string>& folders) : library_(LoadFromFirstFolder(folders))
{
    using Entry = const OwEngineApi* (*)();
    const auto entry = reinterpret_cast<Entry>(library_->Symbol(ORDWELL_ENGINE_ENTRY));
    api_ = entry ? entry() : nullptr;
    OwResult started = kCannotLoadEngine;
    if (api_ && api_->abi == ORDWELL_ENGINE_ABI)
        started = api_->startSession(&session_);
    if (started != OW_OK)
        StartFailed(started);
}

EngineLibrary::~EngineLibrary()
{
    api_->endSession(session_);
}

void EngineLibrary::Check(OwResult result) const
{
    if (result == OW_OK)
        return;
    std::vector<std::string> lines;
    const std::uint32_t count = api_->errorLineCount(session_);
    for (std::uint32_t i = 0; i < count; ++i)
        if (const char* line = api_->errorLine(session_, i))
            lines.emplace_back(line);
    throw EDBEngineError(result, lines);
}

}  // namespace ordwell
