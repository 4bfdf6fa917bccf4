/*
 * Empties a report line for reuse, judges whether it needs attention, and gives the wording for
 * mounts and table versions. The two judgements read the outcome and index fields that an examiner
 * filled in, and look up fixed properties of outcomes through RowOf.
 */
#include "cli/TableLine.h"

namespace ordwell::cli {

// A field added to the line must be reset here too, or one table's value shows up in the next
// one's line. The outcome starts as Failed, so a path that sets none is not taken for a success.
void TableLine::Clear()
{
    path.clear();
    outcome = Outcome::Failed;
    folder = false;
    counter.reset();
    last.reset();
    highest.reset();
    newCounter.reset();
    field.reset();
    version.reset();
    encrypted.reset();
    mount.reset();
    message.clear();
    index.reset();
    indexProblems.clear();
    indexProblemCount = 0;
    indexRebuild.reset();
    keptIndex.reset();
    indexMessage.clear();
    lockFile.reset();
    lockFiles.reset();
}

bool IndexNotOk(const TableLine& line)
{
    // Judges the index as the run leaves it: one found bad counts unless a rebuild was tried and
    // its outcome is not marked leftNotOk.
    return line.index && *line.index != TIndexVerdict::Ok
           && (!line.indexRebuild || RowOf(*line.indexRebuild).leftNotOk);
}

bool AsksForAttention(const TableLine& line)
{
    // Judges the index as it was found, so a line whose index was rebuilt still asks for
    // attention.
    return RowOf(line.outcome).problem || (line.index && *line.index != TIndexVerdict::Ok);
}

std::string_view MountWord(os::MountKind mount)
{
    switch (mount) {
    case os::MountKind::Local: return "local";
    case os::MountKind::Smb: return "smb";
    case os::MountKind::Nfs: return "nfs";
    case os::MountKind::Fuse: return "fuse";
    case os::MountKind::OtherNetwork: return "network";
    case os::MountKind::Overlay: return "overlay";
    case os::MountKind::NineP: return "9p";
    case os::MountKind::Ceph: return "ceph";
    case os::MountKind::Afs: return "afs";
    case os::MountKind::Gfs2: return "gfs2";
    case os::MountKind::Ocfs2: return "ocfs2";
    case os::MountKind::Unknown: break;
    }
    // Reached by Unknown and by a value outside the list.
    return "unknown";
}

const char* MountDescription(os::MountKind mount)
{
    switch (mount) {
    case os::MountKind::Local: return "a local file system";
    case os::MountKind::Smb: return "an SMB/CIFS share";
    case os::MountKind::Nfs: return "an NFS mount";
    case os::MountKind::Fuse: return "a FUSE mount";
    case os::MountKind::OtherNetwork: return "a network share";
    case os::MountKind::Overlay: return "an overlay mount";
    case os::MountKind::NineP: return "a 9P mount";
    case os::MountKind::Ceph: return "a Ceph mount";
    case os::MountKind::Afs: return "an AFS mount";
    case os::MountKind::Gfs2: return "a GFS2 cluster file system";
    case os::MountKind::Ocfs2: return "an OCFS2 cluster file system";
    case os::MountKind::Unknown: break;
    }
    return "a file system of a kind not known to show every program that has a file open";
}

std::string_view VersionName(std::uint8_t version)
{
    // The order matters: 3 and 4 must be caught before the ranges. Then 5 to 9 give "4.x", 10 and
    // 11 "5.x", and 12 upwards "7.x".
    if (version == 3)
        return "3.0";
    if (version == 4)
        return "3.5";
    if (version <= 9)
        return "4.x";
    if (version <= 11)
        return "5.x";
    return "7.x";
}

}  // namespace ordwell::cli
