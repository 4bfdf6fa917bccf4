#pragma once

namespace ordwell::os {

// Called first thing by each program: a write beyond a file-size limit must
// fail as a write, not end the program.
void PrepareProcess();

}  // namespace ordwell::os
