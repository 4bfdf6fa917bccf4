#pragma once

#include <cstddef>
#include <string>

namespace ordwell::bench {

// The least I/O a scan of the folder needs, with no checks and no decoding
// beyond finding where to read: list its *.db files; for each, open it, read
// the header and the block its header names as the chain's last, and close it.
// Returns the tables read.
std::size_t ReadFolderAtLimit(const std::string& folder);

// The least I/O finding a table's last record needs: its header, then the
// header of every block in chain order. Returns the blocks read.
std::size_t ReadChainAtLimit(const std::string& path);

}  // namespace ordwell::bench
