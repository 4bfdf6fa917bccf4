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
    Progress(bool on, std::ostream& terminal, int columns);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Show(std::size_t done, std::size_t found, const std::string& path);
    // Takes the line away, so that other output can be written; the next Show
    // draws it again.
    void Clear();

private:
    bool on_;
    std::ostream& terminal_;
    std::size_t columns_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_ {};
};

}  // namespace ordwell::cli
