#include "repair/ScanRepair.h"

#include "platform/FileSearch.h"
#include "platform/Table.h"
#include "repair/HeaderAutoInc.h"

#include <cstdint>
#include <optional>

namespace ordwell {
namespace {

const char* Repair(const std::string& path, std::int32_t header, std::optional<std::int32_t> last)
{
    // Without an auto-increment field these header bytes hold something else.
    if (!last || header >= *last)
        return kResultOk;
    return WriteHeaderAutoInc(path, *last) ? kResultFixed : kResultError;
}

}  // namespace

std::optional<std::int32_t> LastAutoInc(TTable& table, const std::string& path)
{
    table.SetActive(false);
    table.SetTableName(path);
    table.SetActive(true);
    table.Last();
    std::optional<std::int32_t> last;
    for (int i = 0; i < table.FieldCount(); ++i) {
        if (table.Fields(i).DataType() == TFieldType::ftAutoInc) {
            last = table.Fields(i).AsInteger();
            break;
        }
    }
    table.SetActive(false);
    return last;
}

void ScanAndRepair(const std::string& folder, TTable& table, RowSink& rows)
{
    TSearchRec search;  // ends the search on every path
    if (FindFirst(folder + "/*.db", faArchive, search) != 0)
        return;
    do {
        rows.AddRow(search.Name);
        const std::string path = folder + "/" + search.Name;
        const std::int32_t header = ReadHeaderAutoInc(path);
        const std::optional<std::int32_t> last = LastAutoInc(table, path);
        rows.SetResult(Repair(path, header, last));
    } while (FindNext(search) == 0);
    FindClose(search);
}

}  // namespace ordwell
