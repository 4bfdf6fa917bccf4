#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace ordwell::cli {

// One line on a terminal that says how far the run is: tables done, tables
// found and the current path, redrawn at most a few times a second. Does
// nothing when off.
class Progress {
public:
    // escapes: the terminal erases a line when told to; else the line is
    // written over with blanks.
    Progress(bool on, std::ostream& terminal, int columns, bool escapes);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Show(std::size_t done, std::size_t found, const std::string& path);
    // Takes the line away, so that other output can be written; the next Show
    // draws it again.
    void Clear();

private:
    // What takes the line shown away and leaves the cursor where it began.
    std::string Erased() const;

    bool on_;
    std::ostream& terminal_;
    std::size_t columns_;
    bool escapes_;
    bool shown_ = false;
    std::size_t width_ = 0;  // of the line shown, in bytes: never fewer than its columns
    std::chrono::steady_clock::time_point last_ {};
};

}  // namespace ordwell::cli
