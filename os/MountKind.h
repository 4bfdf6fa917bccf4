#pragma once

namespace ordwell::os {

// The file systems on which this system cannot see who else has a file open:
// network shares, where other machines hold handles, and file systems served
// by a program (FUSE), which may pass the file on to anything.
enum class MountKind {
    Local,  // any other
    Smb,    // SMB/CIFS
    Nfs,
    Fuse,
    OtherNetwork,  // any other network file system: WebDAV, a remote desktop's drives
};

// Whether an exclusive open on such a file system keeps out every other user
// of the file, those on other computers included. On Windows an SMB server
// enforces the share modes of all its clients; Linux's SMB client opens every
// file with full sharing, so there only local file systems qualify.
bool ExclusiveKeepsOthersOut(MountKind mount);

}  // namespace ordwell::os
