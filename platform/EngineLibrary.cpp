#include "platform/EngineLibrary.h"

#include "platform/DBEngineError.h"

#include "os/Error.h"
#include "os/Paths.h"

#include <cstring>

namespace ordwell {
namespace {

// The loader's own failures, numbered as the Paradox engine numbers its start
// failures.
constexpr std::uint16_t kCannotFindEngine = 0x2108;
constexpr std::uint16_t kCannotLoadEngine = 0x2109;

std::unique_ptr<os::Library> LoadFromFirstFolder(const std::vector<std::string>& folders, std::string& loaded)
{
    // The engine is looked for beside the program only: without the
    // program's own path there is no folder to trust.
    if (folders.empty())
        throw EDBEngineStartError(kCannotFindEngine, {}, {}, {"The program's own folder could not be found."});
    std::vector<std::string> lookedFor;
    for (const std::string& folder : folders) {
        const std::string path = folder + os::kPathSeparator + ORDWELL_ENGINE_LIBRARY;
        try {
            auto library = std::make_unique<os::Library>(path);
            loaded = path;
            return library;
        } catch (const os::Error& error) {
            if (error.Kind() != os::ErrorKind::NotFound)
                throw EDBEngineStartError(kCannotLoadEngine, {path}, error.what());
            lookedFor.push_back(path);
        }
    }
    throw EDBEngineStartError(kCannotFindEngine, std::move(lookedFor), {});
}

// The version first: only a library of this version is known to have the
// sizes where this one has them. Every size at once (each a uint32_t, so no
// padding lies between them), so that a struct added to the list is compared
// without a word more here.
bool BuiltAgainstThisInterface(const OwEngineApi& api)
{
    constexpr OwInterfaceSizes kSizes = OW_INTERFACE_SIZES;
    return api.abi == ORDWELL_ENGINE_ABI && std::memcmp(&api.sizes, &kSizes, sizeof kSizes) == 0;
}

}  // namespace

EngineLibrary::EngineLibrary(const std::vector<std::string>& folders)
{
    std::string path;
    library_ = LoadFromFirstFolder(folders, path);
    using Entry = const OwEngineApi* (*)();
    const auto entry = reinterpret_cast<Entry>(library_->Symbol(ORDWELL_ENGINE_ENTRY));
    api_ = entry ? entry() : nullptr;
    if (!api_ || !BuiltAgainstThisInterface(*api_))
        throw EDBEngineStartError(kCannotLoadEngine, {path}, "it is not the engine of this version of Ordwell");
    const OwResult started = api_->startSession(&session_);
    if (started != OW_OK)
        throw EDBEngineStartError(started, {}, {});
}

EngineLibrary::~EngineLibrary()
{
    api_->endSession(session_);
}

void EngineLibrary::Refuse(OwResult result) const
{
    std::vector<std::string> lines;
    const std::uint32_t count = api_->errorLineCount(session_);
    for (std::uint32_t i = 0; i < count; ++i)
        if (const char* line = api_->errorLine(session_, i))
            lines.emplace_back(line);
    throw EDBEngineError(result, lines);
}

}  // namespace ordwell
