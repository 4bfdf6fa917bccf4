#pragma once

#include "engine/EngineApi.h"
#include "format/ParadoxLayout.h"
#include "os/Folder.h"
#include "platform/FileIdentity.h"
#include "platform/FileStream.h"
#include "platform/Table.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ordwell {

class EngineLibrary;

// The engine's handle on one table at a time, opened and closed in turn;
// closed when the object goes. Every failure is thrown as EDBEngineError.
class EngineCursor {
public:
    explicit EngineCursor(const EngineLibrary& engine) : engine_(engine) {}
    ~EngineCursor() { Close(); }
    EngineCursor(const EngineCursor&) = delete;
    EngineCursor& operator=(const EngineCursor&) = delete;

    // Opens a table read-only; the one open before is closed first.
    void Open(const os::PathAt& path);
    // The same through the file that the stream holds (see
    // OwEngineApi::openHeldTable); the path names it in messages.
    void OpenHeld(const TFileStream& file, const std::string& path);
    void Close() noexcept;
    bool IsOpen() const { return cursor_ != nullptr; }

    // The calls below need a table open.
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
    TIndexCheck CheckIndex(const TFileStream& index) const;
    TIndexBuild BuildIndex(const TFileStream* oldIndex) const;

private:
    // The verdict of the last check, and its problems.
    TIndexCheck Found(const OwIndexCheck& check) const;

    const EngineLibrary& engine_;
    OwCursor* cursor_ = nullptr;
};

}  // namespace ordwell
