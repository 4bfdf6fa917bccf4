#pragma once

#include "engine/EngineApi.h"
#include "format/ParadoxLayout.h"
#include "os/Folder.h"
#include "platform/FileIdentity.h"
#include "platform/Table.h"

#include <cstdint>
#include <optional>
#include <span>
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

    // The fields' descriptions, in column order, in the room given: room
    // for as many fields as a table can have.
    std::span<const OwFieldDesc> DescribeFields(std::span<OwFieldDesc, paradox::kMaxFields> room) const;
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
