#include "os/FileHolders.h"

namespace ordwell::os {

// Windows tells no program which others hold a file without asking each of
// them through the Restart Manager, which a busy table's message does not
// warrant.
std::vector<Holder> FileHolders(const PathAt&)
{
    return {};
}

}  // namespace ordwell::os
