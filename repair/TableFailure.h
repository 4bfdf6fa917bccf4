#pragma once

#include "platform/DBEngineError.h"
#include "platform/Exceptions.h"

#include <string>
#include <vector>

namespace ordwell {

// Why a write stops when a table's name no longer leads to the file that was
// examined.
inline constexpr char kNameLeadsElsewhere[] = "The name now leads to another file than the one that was checked.";

// A table that could not be examined or repaired: damaged, busy, refusing
// every password given, gone. Other tables can still be examined.
class ETableFailed : public Exception {
public:
    explicit ETableFailed(std::string message, TableProblem problem = TableProblem::Other)
        : Exception(std::move(message)), problem_(problem)
    {
    }
    TableProblem Problem() const noexcept { return problem_; }

private:
    TableProblem problem_;
};

// The table's name led to another file between the header read and the
// engine's open, so their values cannot be compared.
class ETableReplaced : public ETableFailed {
public:
    ETableReplaced() : ETableFailed("The name now leads to another file than the one whose counter was read.") {}
};

// Nothing can be examined: the engine could not be started. Ends a run. The
// message is the start failure's; the files looked for are beside it.
class EEnvironmentFailed : public Exception {
public:
    EEnvironmentFailed(std::string message, std::vector<std::string> lookedFor, std::string loaderReason)
        : Exception(std::move(message)), lookedFor_(std::move(lookedFor)), loaderReason_(std::move(loaderReason))
    {
    }
    const std::vector<std::string>& LookedFor() const noexcept { return lookedFor_; }
    const std::string& LoaderReason() const noexcept { return loaderReason_; }

private:
    std::vector<std::string> lookedFor_;
    std::string loaderReason_;
};

// Runs one step on one table and sorts what it throws: an engine that cannot
// start is the environment's failure, every other failure of the platform is
// the table's. The message stays as it was.
template <typename Step>
auto OnOneTable(Step step)
{
    try {
        return step();
    } catch (const EDBEngineStartError& failure) {
        throw EEnvironmentFailed(failure.Message(), failure.LookedFor(), failure.LoaderReason());
    } catch (const ETableFailed&) {
        throw;
    } catch (const EDBEngineError& failure) {
        throw ETableFailed(failure.Message(), failure.Problem());
    } catch (const EFOpenError& failure) {
        throw ETableFailed(failure.Message(), failure.Problem());
    } catch (const Exception& failure) {
        throw ETableFailed(failure.Message());
    }
}

}  // namespace ordwell
