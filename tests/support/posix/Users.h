#pragma once

#include <sys/types.h>

#include <vector>

namespace ordwell::test {

// Users and groups that need no account: nobody, whom a HeldFile of another
// user becomes, owns the tables shared between two users, and a member of
// nobody's group repairs them.
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNobodysGroup = 65534;
inline constexpr uid_t kGroupMember = 4243;

// For a child process that root made: becomes the user, with the group as its
// own and these as its only others. False when the system refuses.
bool BecomeUser(uid_t user, gid_t group, const std::vector<gid_t>& others);

// Gives the file to nobody, readable and writable by nobody's group.
bool ShareWithNobodysGroup(const char* path);

}  // namespace ordwell::test
