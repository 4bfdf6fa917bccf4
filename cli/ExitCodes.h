#pragma once

// The exit status, as file system checkers give it: bits that add up.
namespace ordwell::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRepaired = 1;       // problems found and repaired
inline constexpr int kExitProblemsLeft = 4;   // stale counters, unreadable or unrepaired tables, bad indexes
inline constexpr int kExitOperational = 8;    // engine missing, a path that does not exist
inline constexpr int kExitUsage = 16;
inline constexpr int kExitInterrupted = 32;

}  // namespace ordwell::cli
