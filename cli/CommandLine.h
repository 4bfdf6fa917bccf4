#pragma once

#include <ostream>
#include <span>
#include <string>

namespace ordwell::cli {

// The whole program but for its entry: takes the arguments after the
// program's name, writes the report to out and everything else to err, and
// returns the exit status.
int RunCommandLine(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace ordwell::cli
