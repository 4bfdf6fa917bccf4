#pragma once

#include "tests/support/TestFiles.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace ordwell::test {

// Every entry of a folder with its bytes, to prove what a run did and did not
// write: a regular file by its content, a link by its target, anything else
// by its kind. Links are never followed.
using Snapshot = std::map<std::string, Bytes>;
Snapshot TakeSnapshot(const std::filesystem::path& folder);

// How a snapshot shows a link, and anything that is neither file nor folder.
Bytes LinkEntry(const std::filesystem::path& target);
Bytes SpecialEntry();

// The snapshot with the header counters of the named files set to the values.
Snapshot WithCounters(Snapshot files, const std::map<std::string, std::int32_t>& counters);

// Stores a header counter in place, as a program that inserts records does;
// false when the file cannot be written.
bool StoreCounter(const std::string& path, std::int32_t value);

}  // namespace ordwell::test
