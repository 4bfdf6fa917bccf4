#include "repair/ExamineTable.h"

#include "platform/FolderFiles.h"
#include "platform/Table.h"
#include "repair/HeaderAutoInc.h"
#include "repair/TableFailure.h"

#include <utility>

namespace ordwell {
namespace {

// A table's primary index has the table's name, whatever the case.
constexpr char kIndexExtension[] = ".PX";

struct EngineReading {
    TTableHeaderInfo header;
    std::optional<AutoIncValues> autoInc;
    std::optional<TIndexCheck> index;
};

TIndexCheck CheckIndex(const TTable& table, const os::PathAt& path, const FolderFiles& folder)
{
    if (folder.ListingFailure())
        return {TIndexVerdict::Unreadable, {"the folder cannot be listed to find the .PX: " + *folder.ListingFailure()},
                1};
    std::optional<std::string> index = folder.Companion(path.name, kIndexExtension);
    // Beside the table: in the folder it was opened in, or by the path it was.
    if (index && !path.folder)
        index = folder.PathOf(*index);
    return table.CheckPrimaryIndex(index);
}

// The first auto-increment field, in column order, and its index; none
// when the table has no such field.
std::pair<const TField*, int> FirstAutoIncField(TTable& table)
{
    for (int i = 0; i < table.FieldCount(); ++i)
        if (table.Fields(i).DataType() == TFieldType::ftAutoInc)
            return {&table.Fields(i), i};
    return {nullptr, -1};
}

// Leaves the table open, for what the caller still asks of it.
EngineReading ReadThroughEngine(TTable& table, const os::PathAt& path, ExamineRules rules)
{
    table.SetActive(false);
    table.SetTableName(path);
    table.SetActive(true);
    EngineReading reading {table.HeaderInfo(), std::nullopt, std::nullopt};
    const auto [field, index] = FirstAutoIncField(table);
    // The first key field is the first field.
    const bool inKeyOrder = index == 0 && reading.header.keyFieldCount > 0;
    // The engine walks a table's chain once, for whichever of the highest
    // value, the index check and Last comes first, taking the first keys of a
    // keyed table along; only the highest value needs the walk to know its
    // field, so it comes first.
    std::optional<std::int32_t> highest;
    if (field && rules.comparison == Comparison::Highest && !inKeyOrder)
        highest = field->HighestInteger();
    if (rules.indexFolder && reading.header.keyFieldCount > 0)
        reading.index = CheckIndex(table, path, *rules.indexFolder);
    if (!field) {
        // Nothing of its records is compared. Its chain is walked all the
        // same, so that a damaged one fails the table, where the rules read
        // every table's structure: the window's steps and the index check.
        if (rules.lastOfEveryTable || rules.indexFolder)
            table.Last();
        return reading;
    }
    table.Last();
    AutoIncValues values {field->FieldName(), field->AsInteger(), highest};
    if (rules.comparison == Comparison::Highest && inKeyOrder)
        values.highest = values.last;
    reading.autoInc = std::move(values);
    return reading;
}

}  // namespace

TableExamination ExamineTable(TTable& table, const os::PathAt& path, ExamineRules rules)
{
    return OnOneTable([&] {
        std::optional<HeaderCounter> header;
        if (rules.counter == CounterSource::HeaderReader)
            header = ReadHeaderAutoInc(path);
        EngineReading read = ReadThroughEngine(table, path, rules);
        if (header && header->file != read.header.file)
            throw ETableReplaced();

        TableExamination examined {{read.header.file, {}},
                                   header ? header->value : read.header.autoIncCounter,
                                   read.header.version,
                                   read.header.encrypted,
                                   read.header.mount,
                                   std::move(read.autoInc),
                                   Decision::NoAutoIncField,
                                   0,
                                   std::move(read.index)};
        if (examined.autoInc) {
            const AutoIncValues& values = *examined.autoInc;
            examined.target = rules.comparison == Comparison::Highest ? *values.highest : values.last;
            examined.decision = examined.headerCounter < examined.target ? Decision::NeedsRepair : Decision::Ok;
        }
        // What a write will compare the header with; only a repair needs it.
        if (examined.decision == Decision::NeedsRepair)
            examined.checked.header = table.HeaderBytes();
        table.SetActive(false);
        return examined;
    });
}

}  // namespace ordwell
