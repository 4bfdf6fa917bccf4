#pragma once

namespace ordwell::os {

// From now on an interruption (Ctrl-C) or a request to terminate does not end
// the program: it only sets a flag, which the program asks at points where it
// can stop safely. System calls in progress carry on.
void CatchInterrupts();

// Whether an interruption has been requested since CatchInterrupts.
bool InterruptRequested();

}  // namespace ordwell::os
