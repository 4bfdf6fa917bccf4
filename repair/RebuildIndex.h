#pragma once

#include "platform/FileIdentity.h"
#include "platform/Table.h"
#include "repair/HeaderAutoInc.h"

#include "os/File.h"
#include "os/Folder.h"

#include <functional>
#include <optional>
#include <string>

// A keyed table's primary index (.PX), made anew from the table and put in
// place of the old one.
namespace ordwell {

class FolderFiles;

enum class IndexRebuildResult {
    // The new index lies under the index's name and on the disk; the old
    // one, if there was one, lies beside it under the kept name.
    Rebuilt,
    // Held against the table, the index was found ok: nothing written.
    AlreadyOk,
    // A new index would be a guess, or the index's name is no file's:
    // nothing written.
    Refused,
    // A step failed: the old index is as it was, and nothing was added.
    Failed,
    // Put in place, but another program opened the table or its index while
    // it was, or the system could not say that the new name is on the disk:
    // not known to hold. The old index lies under the kept name.
    Contested,
};

struct IndexRebuild {
    IndexRebuildResult result;
    std::optional<TIndexRefusal> refusal;  // why, when Refused
    // The index's name in the table's folder: the one it has, or the one it
    // was to have.
    std::string indexName;
    // The old index's name now, when it was kept; a name that no Paradox
    // program opens.
    std::string keptName;
    std::string message;  // a sentence: why, unless Rebuilt or AlreadyOk
    // Another program opened the table or its index while they were held:
    // before the new index took the name (Failed) or after (Contested).
    bool leaseBroken = false;
    // The table's lock file, found right before the new index was to take
    // the name (Refused) or once it had (Contested), as it is named; see
    // WriteGuards.
    std::optional<std::string> lockFile;
};

// The name the table's index has in its folder, found whatever its case, or
// the one a new index is given: the table's, its extension's letters those
// of .PX in the same case ("x.db" gives "x.px", "X.DB" "X.PX").
std::string IndexNameOf(const os::PathAt& table, const FolderFiles& folder);

// Makes the primary index of the table that was examined anew, as the
// engine makes one, and puts it in place of the old one. Holds the table and
// its index (found among the folder's files, whatever its case) exclusively,
// as the counter's writer holds a table, for the whole of it, and reads the
// table only through those holds; checks the index first and leaves one that
// is ok alone. Writes the new index to a new file in the same folder, has it
// on the disk, and reads it back through the index check, which must find it
// ok; keeps a copy of the old index beside it; then gives the new file the
// index's name in one step, in place of the old one, and has that on the
// disk. Where the guards ask for it, the table's lock file is looked for
// right before the new file takes the name (found: Refused, nothing
// changed) and again once that is on the disk (found: Contested). A failure
// at any step leaves the old index as it was and removes what was added; a
// stop at any step leaves the old index or the new one whole under the
// index's name. Throws ETableFailed when the table or its
// index cannot be held exclusively (busy, read-only, or where the rules do
// not let a writer go on without knowing that nobody else has it open), or
// the engine cannot start.
IndexRebuild RebuildIndex(TTable& table, const os::PathAt& path, const FileIdentity& examined,
                          const FolderFiles& folder, WriteGuards guards = {});

// Test seam: where in a rebuild a test may act on the files as another
// program would, or stop the program: before the table is held; once it
// and its index are; once the new index is written and on the disk; once it
// was read back; once the old one's copy is on the disk; just before the
// new index is given the index's name, the old one let go; once it has it.
enum class IndexStep { BeforeHold, Held, Written, Checked, Kept, Replacing, Replaced };
void SetIndexStepHook(std::function<void(IndexStep, const std::string& indexPath)> hook);

}  // namespace ordwell
