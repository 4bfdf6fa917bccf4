#pragma once

namespace ordwell::os {

// The kind of file system that holds a file, as far as it decides whether
// this system sees every program that has the file open.
enum class MountKind {
    // One on which an open through any path reaches the file itself, so that
    // a kernel lease sees every other opener: on Linux only the file systems
    // known to be so (ext2/3/4, XFS, Btrfs, F2FS, tmpfs); on Windows any
    // that is not a network share, as the system's share modes bind every
    // open there.
    Local,
    Smb,           // SMB/CIFS
    Nfs,
    Fuse,          // served by a program, which may pass the file on to anything
    OtherNetwork,  // any other network file system on Windows: WebDAV, a remote desktop's drives
    // An overlay of folders: a program may open the file of a layer below
    // through that layer's own path, past whatever holds the merged file.
    Overlay,
    NineP,  // the 9P protocol: a host's or a virtual machine's folder
    Ceph,
    Afs,
    Gfs2,   // cluster file systems on a disk that other computers share
    Ocfs2,
    Unknown,  // any other: not known to show every opener
};

// Whether an exclusive open on such a file system keeps out every other user
// of the file, those on other computers included. On Windows an SMB server
// enforces the share modes of all its clients; Linux's SMB client opens every
// file with full sharing, so there only local file systems qualify.
bool ExclusiveKeepsOthersOut(MountKind mount);

}  // namespace ordwell::os
