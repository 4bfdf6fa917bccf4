#pragma once

#include "bench/ProcessStats.h"

#include <cstddef>
#include <memory>
#include <string>

namespace ordwell::bench {

// The least a program must do to look at every table of a tree: this program
// started again as a reader, a program of its own so that it pays for its
// start and writes into a pipe as ordwell-cli does. It walks the tree folder
// by folder (each folder's names listed and sorted, its tables read, then its
// subfolders in turn); for each *.db file, whatever the letter case, it
// opens it, takes its status, reads up to 64 KiB from its start, closes it,
// and writes its path as a line.

// What the reader takes of each table.
enum class ReaderTakes {
    Start,  // up to 64 KiB from its start, as above
    // All of it, and a shared lock on it first, as ordwell-cli takes one:
    // what a check that reads every block and trusts no count must read.
    WholeLocked,
    // Up to 64 KiB from its start, as Start, then its primary index (the .PX
    // of its name, whatever the case, found in the folder's listing) when it
    // has one, with the five calls that checking the index must add: open,
    // status, shared lock, reading all of it, close.
    StartAndIndex,
};

// The reader's side: true when the arguments ask this process to be the
// reader, in which case it has read the tree and written its lines.
bool RanAsMinimalReader(int argc, char** argv);

// Runs the reader over the tree to its end; returns the tables it read.
std::size_t ReadTreeWithMinimalReader(const std::string& folder, ReaderTakes takes = ReaderTakes::Start);

// Starts the reader over the tree, to read its lines as it writes them.
std::unique_ptr<StartedProgram> StartMinimalReader(const std::string& folder);

}  // namespace ordwell::bench
