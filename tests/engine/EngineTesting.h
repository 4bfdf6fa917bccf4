#pragma once

#include "platform/Table.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ordwell::test {

// The folder of the engine library this build made, for sessions of a test's
// own.
std::string BuiltEngineFolder();

// What the scan does with a table: open it, go to the last record and read the
// first auto-increment field; nullopt when the table has none. The table is
// closed again on every path.
std::optional<std::int32_t> LastAutoInc(TTable& table, const std::string& path);

}  // namespace ordwell::test
