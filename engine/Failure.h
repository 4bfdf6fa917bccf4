#pragma once

#include "engine/ErrorTexts.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace ordwell::engine {

// A refusal inside the engine: its code and the lines that say what was wrong
// and with which numbers. Caught at the library's boundary, never beyond it.
class Failure : public std::exception {
public:
    Failure(OwResult code, std::string detail) : code_(code) { details_.push_back(std::move(detail)); }
    explicit Failure(OwResult code) : code_(code) {}

    OwResult Code() const noexcept { return code_; }
    const std::vector<std::string>& Details() const noexcept { return details_; }
    const char* what() const noexcept override { return ErrorText(code_); }

private:
    OwResult code_;
    std::vector<std::string> details_;
};

// A number as the details write type codes and keys: 0x16, 0xFF00FF00.
inline std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

}  // namespace ordwell::engine
