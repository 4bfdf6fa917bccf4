#pragma once

#include <deque>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ordwell::cli {

// Passwords for encrypted tables, handed to the session one at a time as a
// table refuses the ones given so far: first those of the password file, in
// their order, then what is typed at a prompt without echo, when standard
// input is a terminal, at most kPromptsPerTable times for one table, each
// after the first told that the one before was wrong. No password is ever
// written anywhere.
class PasswordSource {
public:
    PasswordSource(std::deque<std::string> fromFile, bool prompt, std::ostream& terminal);

    // Nothing when there is none left to try for this table: the file's are
    // used up, and the prompt is off, answered with an empty line or closed,
    // or asked as often as it may be for this table. Asked again for the same
    // table means that it refused what was given last.
    std::optional<std::string> Next(const std::string& tablePath);

    // How many passwords it gave in all, from the file and the prompt. The
    // session keeps each, so every one was tried on every table refused since.
    std::size_t Given() const { return given_; }

    static constexpr int kPromptsPerTable = 3;

private:
    std::string table_;  // the one asked for last
    int prompted_ = 0;   // how often the prompt asked for it
    std::size_t given_ = 0;
    std::deque<std::string> fromFile_;
    bool prompt_;
    std::ostream& terminal_;
};

// The most a password file may hold: far more than any list of passwords,
// far less than what /dev/zero would give.
inline constexpr std::size_t kPasswordFileLimit = 1024 * 1024;

// An interruption was requested while the password file was waited for.
class EPasswordFileInterrupted : public std::runtime_error {
public:
    EPasswordFileInterrupted() : std::runtime_error("interrupted while the password file was read") {}
};

struct PasswordFile {
    std::deque<std::string> passwords;
    // The lines left out as longer than any password a table can have, by
    // their numbers from 1.
    std::vector<std::size_t> tooLong;
};

// The passwords of a file, one per line; a line end may be CR LF, empty lines
// are left out, and so are those longer than Session::kLongestPassword bytes,
// so that the right password on a later line is still tried. Throws
// std::runtime_error when the file cannot be read or holds more than
// kPasswordFileLimit bytes, and EPasswordFileInterrupted.
PasswordFile ReadPasswordFile(const std::string& path);

}  // namespace ordwell::cli
