#pragma once

#include "tests/support/TestFiles.h"

#include <set>
#include <string>

namespace ordwell::test {

// Puts into the folder tables named in any letter case, and every kind of
// entry of this system that the search must skip (hidden, system, folders,
// names that only look like tables); returns the names it must deliver.
std::set<std::string> MakeEntriesOfEveryKind(const ScratchDir& dir);

}  // namespace ordwell::test
