#pragma once

#include <map>
#include <string>
#include <vector>

namespace ordwell::test {

// One row of the corpus's MANIFEST.tsv: each cell by its column's name.
using ManifestRow = std::map<std::string, std::string>;

// Every row, in the file's order; none in a clone without the corpus, so that
// lists of cases made from it while building stay empty there. Throws
// std::runtime_error when the corpus is there and its manifest cannot be read.
std::vector<ManifestRow> ReadManifest();

// The cell of the named column; throws std::runtime_error when there is none.
const std::string& Cell(const ManifestRow& row, const std::string& column);

}  // namespace ordwell::test
