#include "platform/EngineLibrary.h"

#include "engine/ErrorCodes.h"
#include "platform/DBEngineError.h"

#include <dlfcn.h>
#include <unistd.h>

namespace ordwell {
namespace {

[[noreturn]] void StartFailed(std::uint16_t code)
{
    throw EDBEngineError(code, {EngineStartFailureText(code)});
}

void* LoadFromFirstFolder(const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + ORDWELL_ENGINE_LIBRARY;
        if (access(path.c_str(), F_OK) != 0)
            continue;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            StartFailed(engine::kCannotLoadEngine);
        return handle;
    }
    StartFailed(engine::kCannotFindEngine);
}

}  // namespace

EngineLibrary::EngineLibrary(const std::vector<std::string>& folders) : handle_(LoadFromFirstFolder(folders))
{
    using Entry = const OwEngineApi* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle_, ORDWELL_ENGINE_ENTRY));
    api_ = entry ? entry() : nullptr;
    OwResult started = engine::kCannotLoadEngine;
    if (api_ && api_->abi == ORDWELL_ENGINE_ABI)
        started = api_->startSession(&session_);
    if (started != engine::kSuccess) {
        dlclose(handle_);
        StartFailed(started);
    }
}

EngineLibrary::~EngineLibrary()
{
    api_->endSession(session_);
    dlclose(handle_);
}

void EngineLibrary::Check(OwResult result) const
{
    if (result == engine::kSuccess)
        return;
    std::vector<std::string> lines;
    const std::uint32_t count = api_->errorLineCount(session_);
    for (std::uint32_t i = 0; i < count; ++i)
        if (const char* line = api_->errorLine(session_, i))
            lines.emplace_back(line);
    throw EDBEngineError(result, lines);
}

}  // namespace ordwell
