/*
 * Turns the kind of a failure, and what is known about it, into advice for the user. The hint
 * functions return text without a closing full stop, or nothing where no advice fits, and WithHint
 * joins such a text to the failure's own message. LockFileRefusal and LogWriteFailure instead
 * build whole messages that need no hint added. Nothing is kept between calls.
 */
#include "cli/Hints.h"

#include "cli/TableLine.h"
#include "os/Paths.h"

namespace ordwell::cli {
namespace {

// Ends in a colon and a space because the advice follows directly. Pid 12 running edit and pid 40
// with no known command give "held by pid 12 (edit), pid 40: ".
std::string Holders(const std::vector<os::Holder>& holders)
{
    std::string text = "held by";
    const char* separator = " ";
    for (const os::Holder& holder : holders) {
        // The std::string is needed here: two plain character pointers cannot be added.
        text += separator + std::string("pid ") + std::to_string(holder.pid);
        if (!holder.command.empty())
            text += " (" + holder.command + ")";
        separator = ", ";
    }
    return text + ": ";
}

// "a", "a and b", "a, b and c"
std::string Listed(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With three items, the second has i + 1 = 2 and gets a comma, the third has 3 and gets
        // "and".
        if (i > 0)
            text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

}  // namespace

// Each of the last three parameters matters to one problem only: step to Denied, holders to Busy
// and passwordsGiven to NeedsPassword.
std::string HintFor(TableProblem problem, Step step, const std::vector<os::Holder>& holders,
                    std::size_t passwordsGiven)
{
    switch (problem) {
    case TableProblem::Busy:
        return (holders.empty() ? std::string() : Holders(holders))
               + "close the programs that use the table, here or on other computers, then run again";
    case TableProblem::Denied:
        return step == Step::Writing
                   ? "let this user write the file, or remount its file system read-write, then run again"
                   : "let this user read the file and enter its folder, then run again";
    case TableProblem::NeedsPassword:
        if (passwordsGiven == 0)
            return "give its password with --password-file, or run on a terminal to be asked for it";
        // One password gives the singular sentence, three give "none of the 3 passwords given";
        // zero has returned above, so it never reaches this wording.
        return (passwordsGiven == 1 ? std::string("the password given is wrong for this table")
                                    : "none of the " + std::to_string(passwordsGiven)
                                          + " passwords given is right for this table")
               + ": give the right one with --password-file, or run on a terminal to be asked for it";
    case TableProblem::Damaged: return "restore it from a backup, or rebuild it with your Paradox application";
    case TableProblem::ReadFailed: return "check the disk or the share it lies on, then run again";
    case TableProblem::NotATable:
    case TableProblem::Other: break;
    }
    return {};
}

std::string FolderHint(os::ErrorKind refusal, bool given)
{
    // Only a denial has advice here; for other refusals the system's text stands alone.
    if (refusal != os::ErrorKind::Denied)
        return {};
    return given ? "let this user read and enter the folder, then run again"
                 : "let this user read and enter the folder, or leave it out with --exclude";
}

std::string PathHint(os::ErrorKind refusal)
{
    if (refusal == os::ErrorKind::Denied)
        return "let this user enter each folder above it, then run again";
    return {};
}

std::string EngineHint(const EEnvironmentFailed& failure)
{
    // Tested first, because a loader's reason means that a file was there but failed to load, and
    // advice on where to put the engine would mislead.
    if (!failure.LoaderReason().empty())
        return Listed(failure.LookedFor()) + " would not load (" + failure.LoaderReason()
               + "): install Ordwell again";
    // Only Linux without /proc does not say where the program lies.
    if (failure.LookedFor().empty() && os::ProgramFolder().empty())
        return "the engine is looked for only in this program's own folder, which Linux names in /proc/self/exe, "
               "and /proc is not mounted: mount it, then run again";
    // No names to list and a known program folder: the sentence below would have a gap where the
    // names belong, so no hint is given.
    if (failure.LookedFor().empty())
        return {};
    return "the engine was looked for as " + Listed(failure.LookedFor())
           + ": install Ordwell again, or put the engine there";
}

std::string LockFileRefusal(const std::string& lockFile, os::MountKind mount)
{
    return "Not written: " + lockFile
           + " lies beside the table, so a Paradox program has it open, or had it open when it crashed, and on "
           + MountDescription(mount)
           + " this system cannot see which. Close the table in every Paradox program, then give "
             "--ignore-lock-files.";
}

// The flag must tell the truth about the table: true says that it was not written, false sends the
// reader to its line in the report for the result.
std::string LogWriteFailure(const std::string& log, const std::string& reason, const std::string& table, bool beforeTheWrite)
{
    return "The change log " + log + " could not be written: " + reason + ". "
           + (beforeTheWrite ? "It could not record the change to " + table + " first, so that table was not written"
                             : "It could not record what became of the change to " + table
                                   + ", which that table's line gives")
           + "; make room for the log, or give another --log, then run again.";
}

// A view of a literal, so it stays valid for the whole run.
std::string_view IndexHint()
{
    return "rebuild it with ordwell-cli repair --rebuild-index once no program uses the table";
}

std::string WithHint(const std::string& message, const std::string& hint)
{
    if (hint.empty())
        return message;
    // An empty message gives the hint alone, without a blank line before it.
    return message.empty() ? hint : message + "\n" + hint;
}

}  // namespace ordwell::cli
