#include "cli/Progress.h"

#include "cli/ByteText.h"

#include <algorithm>

namespace ordwell::cli {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
// Back to the start of the line, and erase to its end.
constexpr char kEraseLine[] = "\r\x1b[K";

// The last `width` bytes of the text, not cutting a UTF-8 sequence; columns
// are counted as bytes, which errs on the short side.
std::string Tail(const std::string& text, std::size_t width)
{
    if (text.size() <= width)
        return text;
    std::size_t start = text.size() - width;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        ++start;
    return text.substr(start);
}

}  // namespace

Progress::Progress(bool on, std::ostream& terminal, int columns, bool escapes)
    : on_(on), terminal_(terminal), columns_(columns > 1 ? static_cast<std::size_t>(columns) : 80), escapes_(escapes)
{
}

Progress::~Progress()
{
    Clear();
}

void Progress::Show(std::size_t done, std::size_t found, const std::string& path)
{
    if (!on_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < kRedrawEvery)
        return;
    last_ = now;
    const std::string counts = "[" + std::to_string(done) + "/" + std::to_string(found) + "] ";
    // One column short of the width, so that the line never wraps.
    const std::size_t room = columns_ - 1 > counts.size() ? columns_ - 1 - counts.size() : 0;
    const std::string line = counts + Tail(TerminalText(path), room);
    terminal_ << Erased() << line << std::flush;
    shown_ = true;
    width_ = line.size();
}

void Progress::Clear()
{
    if (!shown_)
        return;
    terminal_ << Erased() << std::flush;
    shown_ = false;
    width_ = 0;
}

std::string Progress::Erased() const
{
    if (escapes_)
        return kEraseLine;
    std::string erased(1, '\r');
    // Never to the last column, where the blanks would wrap.
    if (width_ > 0)
        erased.append(std::min(width_, columns_ - 1), ' ').push_back('\r');
    return erased;
}

}  // namespace ordwell::cli
