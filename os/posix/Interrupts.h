#pragma once

#include <csignal>

namespace ordwell::os::posix {

// Blocks the signals that request an interruption while it lives; Before()
// is the mask as it was, for a wait that lets them in.
class BlockedInterrupts {
public:
    BlockedInterrupts();
    ~BlockedInterrupts();
    BlockedInterrupts(const BlockedInterrupts&) = delete;
    BlockedInterrupts& operator=(const BlockedInterrupts&) = delete;

    const sigset_t& Before() const { return before_; }

private:
    sigset_t before_ {};
};

// Between the two, an interruption, a request to terminate and a stop from
// the terminal (Ctrl-Z) wait, and take effect at the end; they may nest. For
// what must not be cut short: the time a file is held for its write.
void BeginDeferringStops();
void EndDeferringStops();

}  // namespace ordwell::os::posix
