#pragma once

#include "platform/Exceptions.h"
#include "platform/TableProblem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ordwell {

// A failure reported by the database engine, or its failure to start.
class EDBEngineError : public Exception {
public:
    // The message is the lines one per line, empty lines and repeats left out;
    // "BDE error $xxxx" when no text is left.
    EDBEngineError(std::uint16_t errorCode, const std::vector<std::string>& lines);

    std::uint16_t ErrorCode() const noexcept { return errorCode_; }
    // The kind of problem the engine's code stands for.
    TableProblem Problem() const noexcept;

private:
    std::uint16_t errorCode_;
};

// The message of an engine that could not be started.
std::string EngineStartFailureText(std::uint16_t errorCode);

// The engine could not be started, so that no table can be opened until it
// can: its library is missing or will not load. The message is the start
// failure's, then the context lines given.
class EDBEngineStartError : public EDBEngineError {
public:
    // The library's paths that were tried, and, when one was there but would
    // not load, the loader's reason; the context lines follow the message.
    EDBEngineStartError(std::uint16_t errorCode, std::vector<std::string> lookedFor, std::string loaderReason,
                        std::vector<std::string> context = {})
        : EDBEngineError(errorCode, WithStartFailure(errorCode, std::move(context))), lookedFor_(std::move(lookedFor)),
          loaderReason_(std::move(loaderReason))
    {
    }
    const std::vector<std::string>& LookedFor() const noexcept { return lookedFor_; }
    const std::string& LoaderReason() const noexcept { return loaderReason_; }

private:
    static std::vector<std::string> WithStartFailure(std::uint16_t errorCode, std::vector<std::string> context)
    {
        context.insert(context.begin(), EngineStartFailureText(errorCode));
        return context;
    }

    std::vector<std::string> lookedFor_;
    std::string loaderReason_;
};

}  // namespace ordwell
