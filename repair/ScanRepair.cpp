#include "repair/ScanRepair.h"

#include "platform/FileSearch.h"
#include "platform/PathDelim.h"
#include "platform/Table.h"
#include "repair/HeaderAutoInc.h"

#include <cstdint>
#include <optional>

namespace ordwell {
namespace {

const char* Repair(const std::string& path, const HeaderCounter& header, const LastRecord& last)
{
    // The name led to another file between the two reads: the values cannot
    // be compared.
    if (last.file != header.file)
        return kResultError;
    // Without an auto-increment field these header bytes hold something else.
    if (!last.autoInc || header.value >= *last.autoInc)
        return kResultOk;
    switch (WriteHeaderAutoInc(path, *last.autoInc, last.file).result) {
    case HeaderWriteResult::Raised: return kResultFixed;
    case HeaderWriteResult::AlreadyHigh: return kResultOk;
    case HeaderWriteResult::Failed: break;
    }
    return kResultError;
}

}  // namespace

LastRecord LastAutoInc(TTable& table, const std::string& path)
{
    table.SetActive(false);
    table.SetTableName(path);
    table.SetActive(true);
    LastRecord last {std::nullopt, table.Identity()};
    table.Last();
    for (int i = 0; i < table.FieldCount(); ++i) {
        if (table.Fields(i).DataType() == TFieldType::ftAutoInc) {
            last.autoInc = table.Fields(i).AsInteger();
            break;
        }
    }
    table.SetActive(false);
    return last;
}

void ScanAndRepair(const std::string& folder, TTable& table, RowSink& rows)
{
    TSearchRec search;  // ends the search on every path
    if (FindFirst(folder + PathDelim + "*.db", faArchive, search) != 0)
        return;
    do {
        rows.AddRow(search.Name);
        const std::string path = folder + PathDelim + search.Name;
        const HeaderCounter header = ReadHeaderAutoInc(path);
        const LastRecord last = LastAutoInc(table, path);
        rows.SetResult(Repair(path, header, last));
    } while (FindNext(search) == 0);
    FindClose(search);
}

}  // namespace ordwell
