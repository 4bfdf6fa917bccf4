#pragma once

#include "engine/EngineApi.h"

// The description of every result code the engine gives, in one place: the
// first of its error lines. The wording is the Paradox engine's, which users
// may know from its error boxes.
namespace ordwell::engine {

struct ErrorEntry {
    OwResult code;
    const char* text;
};

inline constexpr ErrorEntry kErrorTexts[] = {
    {OW_ERR_CORRUPT_HEADER, "Corrupt table/index header."},
    {OW_ERR_CORRUPT_FILE, "Corrupt file - other than header."},
    {OW_ERR_READ_FAILURE, "Read failure."},
    {OW_ERR_CANNOT_OPEN_FILE, "Cannot open file."},
    {OW_ERR_NO_MEMORY, "Insufficient memory for this operation."},
    {OW_ERR_INVALID_PARAMETER, "Invalid parameter."},
    {OW_ERR_INVALID_FIELD_TYPE, "Invalid field type."},
    {OW_ERR_UNKNOWN_TABLE_TYPE, "Unknown table type."},
    {OW_ERR_NOT_A_TABLE, "Unknown table type."},
    {OW_ERR_INVALID_PASSWORD, "Invalid password given."},
    {OW_ERR_TABLE_BUSY, "Table is busy."},
    {OW_ERR_NO_TABLE_RIGHTS, "Insufficient table rights for operation."},
    {OW_ERR_NO_SUCH_TABLE, "Table does not exist."},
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
