#pragma once

#include "platform/DBEngineError.h"
#include "platform/Exceptions.h"

namespace ordwell {

// A table that could not be examined or repaired: damaged, busy, refusing
// every password given, gone. Other tables can still be examined.
class ETableFailed : public Exception {
public:
    using Exception::Exception;
};

// The table's name led to another file between the header read and the
// engine's open, so their values cannot be compared.
class ETableReplaced : public ETableFailed {
public:
    ETableReplaced() : ETableFailed("The name now leads to another file than the one whose counter was read.") {}
};

// Nothing can be examined: the engine could not be started. Ends a run.
class EEnvironmentFailed : public Exception {
public:
    using Exception::Exception;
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
        throw EEnvironmentFailed(failure.Message());
    } catch (const ETableFailed&) {
        throw;
    } catch (const Exception& failure) {
        throw ETableFailed(failure.Message());
    }
}

}  // namespace ordwell
