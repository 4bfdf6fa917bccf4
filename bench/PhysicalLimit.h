#pragma once

#include <cstddef>
#include <string>

namespace ordwell::bench {

// The least a scan of the folder that opens each table twice needs, as the
// window's scan must (the header's counter, then the table): for each of its
// *.db files, open it, take its status and a shared lock, read the 4 bytes
// of the counter and close it; then open it again, take its status and a
// shared lock, read all of it in reads of 64 KiB, as a check that trusts no
// count in the header must, and close it. Returns the tables read.
std::size_t ReadFolderOpeningTwice(const std::string& folder);

// The whole file in one pass of large reads. Returns the data blocks it holds.
std::size_t ReadWholeFile(const std::string& path);

// Drops the file's pages, or those of every file below the folder, from the
// page cache, so that the next read comes from the disk.
void EvictFromCache(const std::string& path);

// The least I/O finding a table's last record needs: its header, then the
// header of every block in chain order. Returns the blocks read.
std::size_t ReadChainAtLimit(const std::string& path);

}  // namespace ordwell::bench
