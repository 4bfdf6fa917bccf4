#pragma once

#include "engine/EngineApi.h"
#include "platform/FileIdentity.h"

#include <cstdint>
#include <string>

namespace ordwell {

class EngineLibrary;

// A table the engine has open; closed when the object goes. Every failure is
// thrown as EDBEngineError.
class EngineCursor {
public:
    // Opens a table by its path, read-only.
    EngineCursor(const EngineLibrary& engine, const std::string& path);
    ~EngineCursor();
    EngineCursor(const EngineCursor&) = delete;
    EngineCursor& operator=(const EngineCursor&) = delete;

    FileIdentity Identity() const;
    int FieldCount() const;
    OwFieldDesc Field(int index) const;
    void MoveToLast();
    std::int32_t ReadInteger(int index) const;

private:
    const EngineLibrary& engine_;
    OwCursor* cursor_ = nullptr;
};

}  // namespace ordwell
