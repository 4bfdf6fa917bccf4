#pragma once

#include "repair/ExamineTable.h"

#include <string>

namespace ordwell {

class TTable;

// What a scan concludes for each table that it examined to the end: the
// counter was high enough, it was raised, or it could not be. The windows
// say it in their words.
enum class ScanResult { Ok, Fixed, Error };

// Where the scan reports: one row per file, then at most one result for it.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void AddRow(const std::string& fileName) = 0;
    virtual void SetResult(ScanResult result) = 0;
};

// Examines every *.db file of the folder in the order the file system lists
// them: reads the header counter, reads the last record's auto-increment value
// through the table, and raises the counter when it is lower. Each file is
// found in the folder held open since the search began, whatever happens to
// the folder's path meanwhile. The header, the table and the write must all
// be the same file, whatever happens to its name meanwhile, and the header
// must still be as it was read; where they are not, or another program opened
// the file during the write, nothing is reported written and the row says
// Error. The write is refused like any failed open, with a message that says
// why, where nobody can be sure that no other program has the table open: on
// a Linux network share or FUSE mount, on a Windows share that does not
// enforce share modes, and on Linux where no lease can be had. A failure ends
// the scan at that file and passes on; earlier rows keep their results and the
// failing row has none.
void ScanAndRepair(const std::string& folder, TTable& table, RowSink& rows);

}  // namespace ordwell
