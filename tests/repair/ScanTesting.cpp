#include "tests/repair/ScanTesting.h"

namespace ordwell::test {

std::map<std::string, std::string> RecordedRows::Results() const
{
    std::map<std::string, std::string> results;
    for (const Row& row : rows)
        results[row.name] = row.result.value_or(kNoResult);
    return results;
}

}  // namespace ordwell::test
