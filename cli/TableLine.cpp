#include "cli/TableLine.h"

namespace ordwell::cli {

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
    lockFile.reset();
    lockFiles.reset();
}

bool IndexNotOk(const TableLine& line)
{
    return line.index && *line.index != TIndexVerdict::Ok;
}

bool AsksForAttention(const TableLine& line)
{
    return RowOf(line.outcome).problem || IndexNotOk(line);
}

std::string_view MountWord(os::MountKind mount)
{
    switch (mount) {
    case os::MountKind::Local: return "local";
    case os::MountKind::Smb: return "smb";
    case os::MountKind::Nfs: return "nfs";
    case os::MountKind::OtherNetwork: return "network";
    case os::MountKind::Fuse: break;
    }
    return "fuse";
}

const char* MountDescription(os::MountKind mount)
{
    switch (mount) {
    case os::MountKind::Smb: return "an SMB/CIFS share";
    case os::MountKind::Nfs: return "an NFS mount";
    case os::MountKind::Fuse: return "a FUSE mount";
    case os::MountKind::OtherNetwork: return "a network share";
    case os::MountKind::Local: break;
    }
    return "a local file system";
}

std::string_view VersionName(std::uint8_t version)
{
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
