#pragma once

#include <cstddef>
#include <string>

namespace ordwell::bench {

// The least I/O a scan of the folder needs, with no checks and no decoding
// beyond finding where to read: list its *.db files; for each, open it, read
// the header and the block its header names as the chain's last, and close it.
// Returns the tables read.
std::size_t ReadFolderAtLimit(const std::string& folder);

// The same over the folder and every folder below it.
std::size_t ReadTreeAtLimit(const std::string& folder);

// The whole file in one pass of large reads. Returns the data blocks it holds.
std::size_t ReadWholeFile(const std::string& path);

// Drops the file's pages, or those of every file below the folder, from the
// page cache, so that the next read comes from the disk.
void EvictFromCache(const std::string& path);

// The least I/O finding a table's last record needs: its header, then the
// header of every block in chain order. Returns the blocks read.
std::size_t ReadChainAtLimit(const std::string& path);

}  // namespace ordwell::bench
