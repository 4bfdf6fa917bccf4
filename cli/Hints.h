#pragma once

#include "cli/Arguments.h"
#include "os/Error.h"
#include "os/FileHolders.h"
#include "os/MountKind.h"
#include "repair/TableFailure.h"

#include <string>
#include <string_view>
#include <vector>

// What the user can do about a failure: one line, which the report puts after
// the system's or the engine's own text.
namespace ordwell::cli {

// What was being done to a table when it failed.
enum class Step { Reading, Writing };

// Empty where there is nothing to say beyond the failure's own text.
// holders: the processes seen holding a busy table; passwordsGiven: how many
// passwords were given in this run, each of which an encrypted table is
// asked with.
std::string HintFor(TableProblem problem, Step step, const std::vector<os::Holder>& holders,
                    std::size_t passwordsGiven);

// For a folder that could not be listed; given: it is a path given, not one
// found below it, which --exclude could leave out.
std::string FolderHint(os::ErrorKind refusal, bool given);

// For a path given that could not be looked at.
std::string PathHint(os::ErrorKind refusal);

// For an engine that could not be started: the files looked for, and why the
// one found would not load.
std::string EngineHint(const EEnvironmentFailed& failure);

// Why repair wrote no table beside its lock file, on a mount where this system
// cannot see whether a Paradox program has the table open, and what to do.
std::string LockFileRefusal(const std::string& lockFile, os::MountKind mount);

// Why the run stops when the change log could not record a change to a
// table: before the table was written, so that it was not, or afterwards,
// when its line says what became of it; and what to do.
std::string LogWriteFailure(const std::string& log, const std::string& reason, const std::string& table, bool beforeTheWrite);

// For a keyed table whose primary index is not ok.
std::string_view IndexHint();

// The failure's text with the hint as its last line, when there is one.
std::string WithHint(const std::string& message, const std::string& hint);

}  // namespace ordwell::cli
