#pragma once

#include "engine/EngineApi.h"

// Every result code of the engine and its description, in one place. The codes
// and wording follow the engine the program once ran on, where users may know
// them from its error boxes.
namespace ordwell::engine {

enum ErrorCode : OwResult {
    kSuccess = 0x0000,
    kCannotFindEngine = 0x2108,
    kCannotLoadEngine = 0x2109,
    kCorruptHeader = 0x2301,
    kCorruptFile = 0x2302,
    kReadFailure = 0x2401,
    kCannotOpenFile = 0x2405,
    kNoMemory = 0x2501,
    kInvalidParameter = 0x2701,
    kInvalidFieldType = 0x2704,
    kUnknownTableType = 0x2707,
    kInvalidPassword = 0x271F,
    kTableBusy = 0x2803,
    kNoTableRights = 0x2902,
    kNoSuchTable = 0x2A04,
};

struct ErrorEntry {
    OwResult code;
    const char* text;
};

inline constexpr ErrorEntry kErrorTexts[] = {
    {kCannotFindEngine, "Cannot find the engine library."},
    {kCannotLoadEngine, "Cannot load the engine library."},
    {kCorruptHeader, "Corrupt table/index header."},
    {kCorruptFile, "Corrupt file - other than header."},
    {kReadFailure, "Read failure."},
    {kCannotOpenFile, "Cannot open file."},
    {kNoMemory, "Insufficient memory for this operation."},
    {kInvalidParameter, "Invalid parameter."},
    {kInvalidFieldType, "Invalid field type."},
    {kUnknownTableType, "Unknown table type."},
    {kInvalidPassword, "Invalid password given."},
    {kTableBusy, "Table is busy."},
    {kNoTableRights, "Insufficient table rights for operation."},
    {kNoSuchTable, "Table does not exist."},
};

// The description of a code; empty for a code the engine does not know.
constexpr const char* ErrorText(OwResult code)
{
    for (const ErrorEntry& entry : kErrorTexts)
        if (entry.code == code)
            return entry.text;
    return "";
}

}  // namespace ordwell::engine
