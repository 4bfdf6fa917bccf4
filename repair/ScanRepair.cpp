#include "repair/ScanRepair.h"

#include "platform/FileSearch.h"
#include "platform/PathDelim.h"
#include "repair/RepairTable.h"
#include "repair/TableFailure.h"

namespace ordwell {
namespace {

// The window reads the counter before the engine opens the table, compares
// it with the last record, and moves to the last record of every table.
constexpr ExamineRules kWindowRules {CounterSource::HeaderReader, Comparison::LastRecord, nullptr, true};

// What the row of this table says.
ScanResult ScanResultOf(TTable& table, const os::PathAt& path)
{
    TableExamination examined;
    try {
        examined = ExamineTable(table, path, kWindowRules);
    } catch (const ETableReplaced&) {
        return ScanResult::Error;  // the values cannot be compared
    }
    if (examined.decision != Decision::NeedsRepair)
        return ScanResult::Ok;
    switch (RepairTable(path, examined).result) {
    case HeaderWriteResult::Raised: return ScanResult::Fixed;
    case HeaderWriteResult::AlreadyHigh: return ScanResult::Ok;
    case HeaderWriteResult::Failed:
    case HeaderWriteResult::Contested: break;
    }
    return ScanResult::Error;
}

}  // namespace

void ScanAndRepair(const std::string& folder, TTable& table, RowSink& rows)
{
    TSearchRec search;  // ends the search on every path
    if (FindFirst(folder + PathDelim + kTableMask, faArchive, search) != 0)
        return;
    // Each table is found in the folder that the search holds open, so that a
    // folder swapped for a link meanwhile cannot lead anywhere else.
    const std::shared_ptr<const os::Folder> held = SearchFolder(search);
    do {
        rows.AddRow(search.Name);
        rows.SetResult(ScanResultOf(table, os::PathAt(held, search.Name, folder + PathDelim + search.Name)));
    } while (FindNext(search) == 0);
}

}  // namespace ordwell
