#pragma once

#include <cstdint>
#include <string>

namespace ordwell::test {

// Writes a 7.x table with another library, as an independent check of what
// our reader understands: an auto-increment field holding 1 .. records,
// followed by a text field, encrypted when a password is given.
void WritePxlibTable(const std::string& path, int records, const std::string& password);

}  // namespace ordwell::test
