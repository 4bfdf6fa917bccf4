#include "repair/ExamineTable.h"

#include "platform/FolderFiles.h"
#include "platform/Table.h"
#include "repair/HeaderAutoInc.h"
#include "repair/TableFailure.h"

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

// Leaves the table open, for what the caller still asks of it.
EngineReading ReadThroughEngine(TTable& table, const os::PathAt& path, ExamineRules rules)
{
    table.SetActive(false);
    table.SetTableName(path);
    table.SetActive(true);
    EngineReading reading {table.HeaderInfo(), std::nullopt, std::nullopt};
    // Before Last, whose walk over the chain it makes and takes the first
    // keys along: the table's blocks are read once for both.
    if (rules.indexFolder && reading.header.keyFieldCount > 0)
        reading.index = CheckIndex(table, path, *rules.indexFolder);
    for (int i = 0; i < table.FieldCount(); ++i) {
        const TField& field = table.Fields(i);
        if (field.DataType() != TFieldType::ftAutoInc)
            continue;
        // The first key field is the first field.
        const bool inKeyOrder = i == 0 && reading.header.keyFieldCount > 0;
        // Before Last, whose walk the highest value's walk makes too.
        std::optional<std::int32_t> highest;
        if (rules.comparison == Comparison::Highest && !inKeyOrder)
            highest = field.HighestInteger();
        table.Last();
        AutoIncValues values {field.FieldName(), field.AsInteger(), highest};
        if (rules.comparison == Comparison::Highest && inKeyOrder)
            values.highest = values.last;
        reading.autoInc = std::move(values);
        return reading;
    }
    table.Last();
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
