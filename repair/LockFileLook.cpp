/*
 * Looks for a table's lock file in one new folder listing.
 */
#include "repair/LockFileLook.h"

#include "platform/FolderFiles.h"

namespace ordwell {

LockFileLook LookForLockFile(const os::PathAt& table)
{
    const FolderFiles now(table);
    // Without this, a failed listing could pass for no lock file.
    if (now.ListingFailure())
        return {std::nullopt, now.ListingFailure()};
    return {now.Companion(table.name, ".LCK"), std::nullopt};
}

}  // namespace ordwell
