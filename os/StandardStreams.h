#pragma once

#include "os/Error.h"

#include <optional>
#include <ostream>
#include <string>

namespace ordwell::os {

// The program's standard output and error, for text that is UTF-8 but for the
// bytes that are not: a file or pipe receives exactly the bytes written, line
// ends included, on every system; a terminal shows them as characters.
// Standard error passes on what it is given at once, as std::cerr does.
std::ostream& StandardOutput();
std::ostream& StandardError();

// Whether the reader of standard output has gone away, as a pipe's reader
// does once it has read what it wanted (`| head -1`): nothing written there
// can arrive any more.
bool StandardOutputReaderGone();

// Whether the path names what standard input reads from, as /dev/stdin does:
// the same file, pipe or terminal (on Windows the same file, or the console
// as CONIN$).
bool IsStandardInput(const std::string& path);

// Why the system refused what was last written to standard output, when it
// refused it: the disk is full, for one.
std::optional<Error> StandardOutputError();

}  // namespace ordwell::os
