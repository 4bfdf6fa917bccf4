#pragma once

#include <QString>

#include <string_view>

namespace ordwell {

// The text shown for a native byte string: a file name, a path, or a message
// that carries one. Valid UTF-8 is read as UTF-8. Anything else is read as
// Windows-1252, the code page of tables copied from Windows, so that every byte
// keeps a character of its own instead of becoming the same replacement mark.
// Characters that show nothing but change how a name reads (bidirectional
// controls, zero-width characters) are written as the \xHH of their bytes, as
// ordwell-cli shows them, so that no name can pose as another.
// For display only: the bytes themselves go to the system unchanged.
QString DisplayText(std::string_view native);

}  // namespace ordwell
