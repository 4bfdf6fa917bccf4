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
};

}  // namespace ordwell::os
