#include "os/posix/MountKind.h"

#include <gtest/gtest.h>

// The kind of a file system, by the number statfs gives it (as the kernel's
// headers name them): local only where a lease sees every opener.
namespace ordwell {
namespace {

struct MagicCase {
    const char* name;
    unsigned long magic;
    os::MountKind kind;
};

void PrintTo(const MagicCase& c, std::ostream* out) { *out << c.name; }

class FileSystemNumber : public testing::TestWithParam<MagicCase> {};

TEST_P(FileSystemNumber, NamesItsKind)
{
    EXPECT_EQ(os::posix::MountKindOf(GetParam().magic), GetParam().kind);
}

using os::MountKind;

INSTANTIATE_TEST_SUITE_P(
    Statfs, FileSystemNumber,
    testing::Values(MagicCase {"Ext4", 0xEF53, MountKind::Local}, MagicCase {"Xfs", 0x58465342, MountKind::Local},
                    MagicCase {"Btrfs", 0x9123683E, MountKind::Local}, MagicCase {"F2fs", 0xF2F52010, MountKind::Local},
                    MagicCase {"Tmpfs", 0x01021994, MountKind::Local}, MagicCase {"Smb", 0x517B, MountKind::Smb},
                    MagicCase {"Cifs", 0xFF534D42, MountKind::Smb}, MagicCase {"Smb2", 0xFE534D42, MountKind::Smb},
                    MagicCase {"Nfs", 0x6969, MountKind::Nfs}, MagicCase {"Fuse", 0x65735546, MountKind::Fuse},
                    MagicCase {"Overlay", 0x794C7630, MountKind::Overlay},
                    MagicCase {"NineP", 0x01021997, MountKind::NineP}, MagicCase {"Ceph", 0x00C36400, MountKind::Ceph},
                    MagicCase {"OpenAfs", 0x5346414F, MountKind::Afs},
                    MagicCase {"KernelAfs", 0x6B414653, MountKind::Afs},
                    MagicCase {"Gfs2", 0x01161970, MountKind::Gfs2}, MagicCase {"Ocfs2", 0x7461636F, MountKind::Ocfs2},
                    // Neither known to show every opener nor known not to.
                    MagicCase {"Vfat", 0x4D44, MountKind::Unknown}, MagicCase {"Ramfs", 0x858458F6, MountKind::Unknown},
                    MagicCase {"Ecryptfs", 0xF15F, MountKind::Unknown}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
