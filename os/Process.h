#pragma once

#include <string>
#include <vector>

namespace ordwell::os {

// Called first thing by each program: a write beyond a file-size limit must
// fail as a write, not end the program, and as many files may be open as the
// system lets this user have.
void PrepareProcess();

// For programs that report on standard output: when the reader of a pipe goes
// away, writes fail, to be noticed and acted on, instead of ending the program
// wherever it is.
void IgnoreBrokenPipes();

// The arguments after the program's name, as main() received them: bytes on
// POSIX; on Windows, where main() would get them in the ANSI code page, taken
// from the system's UTF-16 command line and given in UTF-8 like every name.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// Who runs the program and where, for a record of what it changed: the user's
// login name (on POSIX the number when the name cannot be had) and this
// computer's name, in UTF-8 on Windows.
std::string UserName();
std::string HostName();

}  // namespace ordwell::os
