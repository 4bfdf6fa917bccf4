#pragma once

#include "os/Folder.h"

#include <string>
#include <vector>

namespace ordwell::os {

// A process that has a file open.
struct Holder {
    int pid;
    std::string command;  // its program's name; empty where it cannot be read
};

// The other processes that this one can see holding the file open, for a
// message that says whom to ask: on Linux those whose /proc entries it may
// read, on Windows none. Empty where none can be seen; never throws.
std::vector<Holder> FileHolders(const PathAt& path);

}  // namespace ordwell::os
