#pragma once

#include "os/Error.h"
#include "platform/TableProblem.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

// The failure tree of the platform. Each exception carries the message that the
// error display shows; the class says what kind of failure it was.
namespace ordwell {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Silent: the error display shows nothing for it.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

class EFileStreamError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// Says what the system refused, where it was the system.
class EFOpenError : public EFileStreamError {
public:
    explicit EFOpenError(std::string message, std::optional<os::ErrorKind> refusal = std::nullopt)
        : EFileStreamError(std::move(message)), refusal_(refusal)
    {
    }
    std::optional<os::ErrorKind> Refusal() const noexcept { return refusal_; }
    // The kind of problem the system's refusal stands for.
    TableProblem Problem() const noexcept
    {
        if (refusal_ == os::ErrorKind::Busy)
            return TableProblem::Busy;
        if (refusal_ == os::ErrorKind::Denied)
            return TableProblem::Denied;
        return TableProblem::Other;
    }

private:
    std::optional<os::ErrorKind> refusal_;
};

// The name leads to a folder, FIFO, socket or device instead of a file.
class ENotRegularFileError : public EFOpenError {
public:
    using EFOpenError::EFOpenError;
};

class EFilerError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EReadError : public EFilerError {
public:
    using EFilerError::EFilerError;
};

class EWriteError : public EFilerError {
public:
    using EFilerError::EFilerError;
};

}  // namespace ordwell
