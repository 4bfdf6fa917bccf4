#include "cli/Passwords.h"

#include "cli/ByteText.h"
#include "os/Error.h"
#include "os/Terminal.h"
#include "os/WholeFile.h"
#include "platform/SystemError.h"

#include <sstream>
#include <stdexcept>

namespace ordwell::cli {

PasswordSource::PasswordSource(std::deque<std::string> fromFile, bool prompt, std::ostream& terminal)
    : fromFile_(std::move(fromFile)), prompt_(prompt), terminal_(terminal)
{
}

std::optional<std::string> PasswordSource::Next(const std::string& tablePath)
{
    if (!fromFile_.empty()) {
        std::string password = std::move(fromFile_.front());
        fromFile_.pop_front();
        return password;
    }
    if (!prompt_)
        return std::nullopt;
    std::optional<std::string> typed =
        os::ReadLineWithoutEcho("Password for " + TerminalText(tablePath) + " (empty to skip): ", terminal_);
    if (!typed) {
        prompt_ = false;  // the input has ended, or the run is to stop
        terminal_ << '\n' << std::flush;
    }
    if (!typed || typed->empty())
        return std::nullopt;
    return typed;
}

std::deque<std::string> ReadPasswordFile(const std::string& path)
{
    // Read as a stream, not as a regular file only: a pipe such as <(pass
    // show tables) keeps the passwords off the disk.
    std::optional<std::string> bytes;
    try {
        bytes = os::ReadWholeFile(path, kPasswordFileLimit);
    } catch (const os::Error& error) {
        if (error.Kind() == os::ErrorKind::Interrupted)
            throw EPasswordFileInterrupted();
        throw std::runtime_error("cannot read the password file " + TerminalText(path) + ": " + SystemErrorText(error));
    }
    if (!bytes)
        throw std::runtime_error("cannot read the password file " + TerminalText(path) + ": it holds more than "
                                 + std::to_string(kPasswordFileLimit / 1024 / 1024) + " MiB");
    std::deque<std::string> passwords;
    std::istringstream lines(*bytes);
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with('\r'))
            line.pop_back();
        if (!line.empty())
            passwords.push_back(std::move(line));
    }
    return passwords;
}

}  // namespace ordwell::cli
