#include "tests/engine/EngineTesting.h"

#include <filesystem>

namespace ordwell::test {

std::string BuiltEngineFolder()
{
    return std::filesystem::path(ORDWELL_ENGINE_LIBRARY).parent_path().native();
}

std::optional<std::int32_t> LastAutoInc(TTable& table, const std::string& path)
{
    struct Closer {
        TTable& table;
        ~Closer() { table.SetActive(false); }
    } closer {table};
    table.SetActive(false);
    table.SetTableName(path);
    table.SetActive(true);
    table.Last();
    for (int i = 0; i < table.FieldCount(); ++i)
        if (table.Fields(i).DataType() == TFieldType::ftAutoInc)
            return table.Fields(i).AsInteger();
    return std::nullopt;
}

}  // namespace ordwell::test
