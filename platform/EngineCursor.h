#pragma once

#include "engine/EngineApi.h"
#include "os/Folder.h"
#include "platform/FileIdentity.h"
#include "platform/Table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ordwell {

class EngineLibrary;

// A table the engine has open; closed when the object goes. Every failure is
// thrown as EDBEngineError.
class EngineCursor {
public:
    // Opens a table read-only.
    EngineCursor(const EngineLibrary& engine, const os::PathAt& path);
    ~EngineCursor();
    EngineCursor(const EngineCursor&) = delete;
    EngineCursor& operator=(const EngineCursor&) = delete;

    FileIdentity Identity() const;
    int FieldCount() const;
    OwFieldDesc Field(int index) const;
    std::string FieldName(int index) const;
    OwTableInfo Table() const;
    std::vector<std::uint8_t> HeaderBytes() const;
    void MoveToLast();
    std::int32_t ReadInteger(int index) const;
    std::int32_t HighestInteger(int index) const;
    TIndexCheck CheckIndex(const std::optional<std::string>& indexName) const;

private:
    const EngineLibrary& engine_;
    OwCursor* cursor_ = nullptr;
};

}  // namespace ordwell
