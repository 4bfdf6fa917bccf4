#pragma once

#include "platform/FileIdentity.h"
#include "platform/Table.h"
#include "repair/HeaderAutoInc.h"

#include "os/Folder.h"
#include "os/MountKind.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ordwell {

class FolderFiles;
class TTable;

// Where the header counter is read.
enum class CounterSource {
    HeaderReader,  // ReadHeaderAutoInc, before the engine opens the table
    Engine,        // the engine's own read of the header: one open per table
};

// What the header counter must not be below.
enum class Comparison {
    LastRecord,  // the last record's value
    Highest,     // the highest value in the table
};

struct ExamineRules {
    CounterSource counter;
    Comparison comparison;
    // Where a keyed table's primary index is looked for, to be held against
    // the table: the files of the table's folder. None: no such check, as in
    // the window, whose results cannot say what it finds.
    const FolderFiles* indexFolder = nullptr;
    // Whether every table is moved to its last record, as the window's steps
    // do, so that a damaged chain fails even a table without an
    // auto-increment field. Without it, or the index check, such a table's
    // chain is not walked: its header says all there is to say.
    bool lastOfEveryTable = false;
};

enum class Decision { Ok, NeedsRepair, NoAutoIncField };

// The first auto-increment field, in column order.
struct AutoIncValues {
    std::string fieldName;  // bytes in the table's code page
    std::int32_t last;      // the last record's value
    // The highest value in the table, present when the comparison asks for
    // it. A table keyed on the field as its first key field keeps its records
    // in key order, so there it is the last record's value; any other table
    // has every record read.
    std::optional<std::int32_t> highest;
};

struct TableExamination {
    // The file the engine read, and, when the decision is NeedsRepair, its
    // header as the engine read it.
    CheckedTable checked;
    std::int32_t headerCounter;
    std::uint8_t version;  // the header's version byte
    bool encrypted;
    os::MountKind mount;  // of the file the engine read
    std::optional<AutoIncValues> autoInc;  // none: the table has no such field
    Decision decision;
    // What the counter should hold: the value compared with, when the
    // decision is NeedsRepair.
    std::int32_t target;
    // What the check of the primary index found, when asked for and the
    // table is keyed.
    std::optional<TIndexCheck> index;
};

// Reads one table and decides whether its counter needs repair. Opens and
// closes the table; a failure after the open leaves it open, and the next
// table's close takes care of it. An empty table and a blank value count as
// 0; a table without an auto-increment field is never to be written, since
// these header bytes then hold something else. Throws ETableFailed when the
// table cannot be read (ETableReplaced when the header was read from another
// file), EEnvironmentFailed when the engine cannot be started.
TableExamination ExamineTable(TTable& table, const os::PathAt& path, ExamineRules rules);

}  // namespace ordwell
