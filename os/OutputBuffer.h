#pragma once

#include "os/Error.h"

#include <optional>
#include <streambuf>

namespace ordwell::os {

// The buffer of a standard stream that each system drains in its own way:
// what it holds goes to Drain() when it is full or flushed, and the system's
// reason is kept when a drain fails. Each system's buffer drains what is
// left when it goes, as this one cannot once that buffer is gone.
class OutputBuffer : public std::streambuf {
public:
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // Why the system refused the last bytes it was given, if it did.
    const std::optional<Error>& Refusal() const { return refusal_; }

protected:
    OutputBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }

    // Passes on what the buffer holds and leaves room for more; false, with
    // the reason in refusal_, when the system refuses it.
    virtual bool Drain() = 0;

    int_type overflow(int_type c) override
    {
        if (!Drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return Drain() ? 0 : -1; }

    char buffer_[16384];
    std::optional<Error> refusal_;
};

}  // namespace ordwell::os
