#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ordwell::cli {

enum class Command { Check, Repair };
enum class Format { Text, Json, Tsv };

struct Options {
    Command command = Command::Check;
    std::vector<std::string> paths;
    bool recursive = false;
    bool follow = false;
    bool quiet = false;
    bool allowNetwork = false;
    bool withoutLease = false;
    bool lastOnly = false;
    bool noIndex = false;
    bool rebuildIndex = false;  // repair also makes anew each index that is not ok
    bool ignoreLockFiles = false;
    bool problemsOnly = false;  // report only the tables that are not ok
    bool nulSeparated = false;  // the paths on standard input end in NUL bytes, not line ends
    Format format = Format::Text;
    std::optional<std::string> passwordFile;
    std::optional<std::string> logFile;  // where each change made is recorded
    std::vector<std::string> exclude;  // shell patterns of names and paths below a PATH
};

// What the command line asks for.
struct Request {
    enum class Kind { CheckOrRepair, Help, Version } kind = Kind::CheckOrRepair;
    Options options;
};

// The command line is not one the program takes; the message says why.
class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program's name. Options may come before and after
// the command and the paths; "--" ends them. Throws EUsage.
Request ParseArguments(std::span<const std::string> arguments);

// What --help prints.
std::string HelpText();

}  // namespace ordwell::cli
