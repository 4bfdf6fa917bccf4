#include "cli/Passwords.h"

#include "cli/ByteText.h"
#include "os/Error.h"
#include "os/Terminal.h"
#include "os/Utf8.h"
#include "os/WholeFile.h"
#include "platform/Session.h"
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
    // Asked again for the same table: what was given last did not open it.
    const bool again = tablePath == table_;
    if (!again) {
        table_ = tablePath;
        prompted_ = 0;
    }
    if (!fromFile_.empty()) {
        std::string password = std::move(fromFile_.front());
        fromFile_.pop_front();
        ++given_;
        return password;
    }
    if (again && prompted_ > 0)
        terminal_ << "Wrong password for " << TerminalText(tablePath) << '\n' << std::flush;
    if (!prompt_ || prompted_ == kPromptsPerTable)
        return std::nullopt;
    ++prompted_;
    std::optional<std::string> typed =
        os::ReadLineWithoutEcho("Password for " + TerminalText(tablePath) + " (empty to skip): ", terminal_);
    if (!typed) {
        prompt_ = false;  // the input has ended, or the run is to stop
        terminal_ << '\n' << std::flush;
    }
    if (!typed || typed->empty())
        return std::nullopt;
    ++given_;
    return typed;
}

namespace {

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Every surrogate in a pair, a high one before a low one.
bool WellFormed(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLowSurrogate(text[i]))
            return false;
        if (IsHighSurrogate(text[i]) && (++i == text.size() || !IsLowSurrogate(text[i])))
            return false;
    }
    return true;
}

// A file that begins with a byte-order mark is text, as Notepad writes it:
// its characters become the bytes that typing them at the prompt gives. Any
// other file is bytes, taken as they are.
std::string PasswordFileText(const std::string& bytes, const std::string& path)
{
    const auto unreadable = [&](const char* encoding) {
        return std::runtime_error("cannot read the password file " + TerminalText(path) + ": it is not valid "
                                  + encoding);
    };
    std::u16string text;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        const std::string_view utf8 = std::string_view(bytes).substr(3);
        for (std::size_t at = 0; at < utf8.size();) {
            const std::optional<char32_t> c = os::DecodeUtf8(utf8, at);
            if (!c || (*c >= 0xD800 && *c <= 0xDFFF))
                throw unreadable("UTF-8");
            if (*c >= 0x10000) {
                text += static_cast<char16_t>(0xD800 + ((*c - 0x10000) >> 10));
                text += static_cast<char16_t>(0xDC00 + ((*c - 0x10000) & 0x3FF));
            } else {
                text += static_cast<char16_t>(*c);
            }
        }
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        if (bytes.size() % 2 != 0)
            throw unreadable("UTF-16");
        const bool little = bytes[0] == '\xFF';
        for (std::size_t at = 2; at < bytes.size(); at += 2) {
            const auto first = static_cast<unsigned char>(bytes[at]);
            const auto second = static_cast<unsigned char>(bytes[at + 1]);
            text += static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
        }
        if (!WellFormed(text))
            throw unreadable("UTF-16");
    } else {
        return bytes;
    }
    return os::TypedBytes(text);
}

}  // namespace

PasswordFile ReadPasswordFile(const std::string& path)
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
    PasswordFile file;
    std::istringstream lines(PasswordFileText(*bytes, path));
    std::size_t number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.ends_with('\r'))
            line.pop_back();
        if (line.size() > Session::kLongestPassword)
            file.tooLong.push_back(number);
        else if (!line.empty())
            file.passwords.push_back(std::move(line));
    }
    return file;
}

}  // namespace ordwell::cli
