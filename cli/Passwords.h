#pragma once

#include <deque>
#include <optional>
#include <ostream>
#include <string>

namespace ordwell::cli {

// Passwords for encrypted tables, handed to the session one at a time as a
// table refuses the ones given so far: first those of the password file, in
// their order, then what is typed at a prompt without echo, when standard
// input is a terminal. No password is ever written anywhere.
class PasswordSource {
public:
    PasswordSource(std::deque<std::string> fromFile, bool prompt, std::ostream& terminal);

    // Nothing when there is none left to try for this table: the file's are
    // used up, and the prompt is off, answered with an empty line or closed.
    std::optional<std::string> Next(const std::string& tablePath);

private:
    std::deque<std::string> fromFile_;
    bool prompt_;
    std::ostream& terminal_;
};

// The passwords of a file, one per line; a line end may be CR LF, empty lines
// are left out. Throws std::runtime_error when the file cannot be read.
std::deque<std::string> ReadPasswordFile(const std::string& path);

}  // namespace ordwell::cli
