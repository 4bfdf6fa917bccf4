#pragma once

namespace ordwell::os {

// Called first thing by each program: a write beyond a file-size limit must
// fail as a write, not end the program.
void PrepareProcess();

// For programs that report on standard output: when the reader of a pipe goes
// away, writes fail, to be noticed and acted on, instead of ending the program
// wherever it is.
void IgnoreBrokenPipes();

}  // namespace ordwell::os
