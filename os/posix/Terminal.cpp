/*
 * Asks about the terminal behind a standard stream, reads an answer typed with the echo off, and
 * turns UTF-16 text into UTF-8 bytes. The questions about a stream go through Fd to its descriptor
 * and leave the terminal as it is. ReadLineWithoutEcho does change it: an EchoOff object keeps the
 * former settings and puts them back however the function is left.
 */
#include "os/Terminal.h"

#include "os/Interrupts.h"
#include "os/posix/Interrupts.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace ordwell::os {
namespace {

int Fd(StandardStream stream)
{
    switch (stream) {
    case StandardStream::Input: return STDIN_FILENO;
    case StandardStream::Output: return STDOUT_FILENO;
    case StandardStream::Error: break;
    }
    return STDERR_FILENO;
}

// Echo off while it lives, the line end still echoed so that the answer ends
// its line on the screen.
class EchoOff {
public:
    EchoOff() : saved_(tcgetattr(STDIN_FILENO, &before_) == 0)
    {
        if (!saved_)
            return;
        termios quiet = before_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        // TCSAFLUSH also throws away what was typed but not yet read, so keys pressed before the
        // prompt do not become part of the answer.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff()
    {
        if (saved_)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &before_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    // Must stay declared before saved_: members are initialised in this order, and the initialiser
    // of saved_ fills before_ through tcgetattr. The other way round, the braces here would clear
    // the settings again.
    termios before_ {};
    bool saved_;
};

}  // namespace

bool IsTerminal(StandardStream stream)
{
    return isatty(Fd(stream)) == 1;
}

bool TerminalTakesEscapes(StandardStream stream)
{
    const char* kind = std::getenv("TERM");
    return IsTerminal(stream) && kind && *kind && std::string_view(kind) != "dumb";
}

std::optional<int> TerminalColumns(StandardStream stream)
{
    winsize size {};
    // A terminal that does not know its size may report 0 columns, which would be useless as a
    // width.
    if (ioctl(Fd(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return std::nullopt;
    return size.ws_col;
}

std::optional<std::string> ReadLineWithoutEcho(const std::string& prompt, std::ostream& terminal)
{
    const EchoOff echoOff;
    terminal << prompt << std::flush;
    // The interruption signals stay blocked but while ppoll waits, so that
    // one that comes after the flag was asked still ends the wait.
    const posix::BlockedInterrupts blocked;
    std::string line;
    for (;;) {
        if (InterruptRequested())
            return std::nullopt;
        pollfd input {STDIN_FILENO, POLLIN, 0};
        if (ppoll(&input, 1, nullptr, &blocked.Before()) < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // An end of input before the line end gives no answer, even when part of a line was read.
        if (got <= 0)
            return std::nullopt;
        line.append(buffer, static_cast<std::size_t>(got));
        if (const std::size_t end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            return line;
        }
    }
}

}  // namespace ordwell::os

namespace ordwell::os {

std::string TypedBytes(std::u16string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A surrogate pair becomes one code point, and ++i steps over its second half: D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98 80. A surrogate
        // without its partner has no UTF-8 form and is left out.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

}  // namespace ordwell::os
