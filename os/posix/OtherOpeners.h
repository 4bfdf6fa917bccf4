#pragma once

#include "os/FileHolders.h"

#include <vector>

namespace ordwell::os::posix {

// Whether any open file description of the file other than the descriptor's
// own shows under /proc: a descriptor in any process whose /proc entries this
// process may read (this one included), or a mapping of the file. Takes each
// descriptor's identity from what /proc says of it and never stats another
// process's descriptor, so a file held on an unresponsive mount cannot stall
// it. Processes whose entries are closed to us are not seen.
bool AnotherOpenVisible(int ownFd);

// The other processes that the same look sees holding the file, this one
// left out.
std::vector<Holder> OtherHolders(int ownFd);

}  // namespace ordwell::os::posix
