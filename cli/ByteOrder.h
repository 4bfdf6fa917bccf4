#pragma once

#include <string>
#include <vector>

namespace ordwell::cli {

// Sorts the names by their bytes, as std::sort with < does, in fewer steps
// for the many names of a large folder.
void SortByBytes(std::vector<std::string>& names);

}  // namespace ordwell::cli
