#pragma once

#include "engine/EngineApi.h"
#include "os/Library.h"

#include <memory>
#include <string>
#include <vector>

namespace ordwell {

// The engine library, loaded from the first folder that holds it, with its
// session started. Ending the session and unloading happen when it goes.
class EngineLibrary {
public:
    // Throws EDBEngineError with the start-failure message: error $2108 when no
    // folder holds the library, else the code of the step that failed.
    explicit EngineLibrary(const std::vector<std::string>& folders);
    ~EngineLibrary();
    EngineLibrary(const EngineLibrary&) = delete;
    EngineLibrary& operator=(const EngineLibrary&) = delete;

    const OwEngineApi& Api() const { return *api_; }
    OwSession* Session() const { return session_; }
    // Throws EDBEngineError with the engine's own lines unless the call
    // succeeded.
    void Check(OwResult result) const
    {
        if (result != OW_OK)
            Refuse(result);
    }

private:
    [[noreturn]] void Refuse(OwResult result) const;

    std::unique_ptr<os::Library> library_;
    const OwEngineApi* api_ = nullptr;
    OwSession* session_ = nullptr;
};

}  // namespace ordwell
