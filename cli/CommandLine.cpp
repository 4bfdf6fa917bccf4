#include "cli/CommandLine.h"

#include "cli/ByteText.h"
#include "cli/ChangeLog.h"
#include "cli/EachTable.h"
#include "cli/ExitCodes.h"
#include "cli/Hints.h"
#include "cli/PathList.h"
#include "cli/Passwords.h"
#include "cli/Progress.h"
#include "cli/Report.h"
#include "os/Error.h"
#include "os/Interrupts.h"
#include "os/PathStatus.h"
#include "os/Process.h"
#include "os/StandardStreams.h"
#include "os/Terminal.h"
#include "platform/Session.h"
#include "platform/SystemError.h"
#include "platform/Table.h"

#include <algorithm>

namespace ordwell::cli {
namespace {

constexpr char kProgram[] = "ordwell-cli";
constexpr char kTryHelp[] = "\nTry 'ordwell-cli --help' for more.\n";

// Every path must be there before any table is examined: a mistyped one
// stops the run before it starts, not halfway.
bool AllPathsExist(const std::vector<std::string>& paths, std::ostream& err)
{
    bool all = true;
    for (const std::string& path : paths) {
        std::string problem;
        try {
            if (os::StatusOf(path).kind == os::PathKind::Missing)
                problem = "No such file or folder";
        } catch (const os::Error& error) {
            problem = WithHint(SystemErrorText(error), PathHint(error.Kind()));
        }
        if (!problem.empty()) {
            err << kProgram << ": " << TerminalText(path) << ": " << TerminalText(OneLine(problem)) << '\n';
            all = false;
        }
    }
    return all;
}

// Ends the run before its first table with this status; the reason is
// written already.
struct EndOfRun {
    int status;
};

std::deque<std::string> PasswordsOf(const Options& options, std::ostream& err)
{
    if (!options.passwordFile)
        return {};
    // Both would read the same input, each taking what the other needs.
    if (std::find(options.paths.begin(), options.paths.end(), kPathsFromInput) != options.paths.end()
        && os::IsStandardInput(*options.passwordFile)) {
        err << kProgram << ": the passwords and the paths cannot both come from standard input: give the passwords "
                           "in a file of their own"
            << kTryHelp;
        throw EndOfRun {kExitUsage};
    }
    try {
        PasswordFile file = ReadPasswordFile(*options.passwordFile);
        for (const std::size_t line : file.tooLong)
            err << kProgram << ": line " << line << " of the password file " << TerminalText(*options.passwordFile)
                << " is left out: it is longer than " << Session::kLongestPassword
                << " bytes, which no Paradox password is\n";
        return std::move(file.passwords);
    } catch (const EPasswordFileInterrupted&) {
        throw EndOfRun {kExitInterrupted};
    } catch (const std::runtime_error& error) {
        err << kProgram << ": " << error.what() << '\n';
        throw EndOfRun {kExitOperational};
    }
}

std::vector<std::string> PathsOf(const Options& options, std::ostream& err)
{
    try {
        return WithPathsFromInput(options.paths, options.nulSeparated);
    } catch (const os::Error& error) {
        if (error.Kind() == os::ErrorKind::Interrupted)
            throw EndOfRun {kExitInterrupted};
        err << kProgram << ": cannot read the paths on standard input: " << SystemErrorText(error) << '\n';
    } catch (const std::runtime_error& error) {
        err << kProgram << ": " << error.what() << '\n';
    }
    throw EndOfRun {kExitOperational};
}

void OpenLog(const Options& options, const std::vector<std::string>& paths, std::optional<ChangeLog>& log,
             std::ostream& err)
{
    if (!options.logFile)
        return;
    try {
        log.emplace(*options.logFile, paths);
    } catch (const ELogRefused& refusal) {
        err << kProgram << ": the log " << TerminalText(*options.logFile) << " cannot be used: " << refusal.what()
            << "; give another --log\n";
        throw EndOfRun {kExitUsage};
    } catch (const os::Error& error) {
        err << kProgram << ": cannot open the log " << TerminalText(*options.logFile) << ": " << SystemErrorText(error)
            << '\n';
        throw EndOfRun {kExitOperational};
    }
}

std::unique_ptr<Report> ReportOf(const Options& options, std::ostream& out)
{
    std::unique_ptr<Report> report = MakeReport(options.format, out);
    return options.problemsOnly ? ProblemsOnly(std::move(report)) : std::move(report);
}

// Every table that the paths name, each reported as it is done, with the
// progress on a terminal and passwords asked for there.
Totals ExaminePaths(const Options& options, const std::vector<std::string>& paths, std::deque<std::string> passwords,
                    ChangeLog* log, Report& report, std::ostream& out, std::ostream& err)
{
    const bool progressOn = !options.quiet && os::IsTerminal(os::StandardStream::Error);
    Progress progress(progressOn, err, os::TerminalColumns(os::StandardStream::Error).value_or(80),
                      os::TerminalTakesEscapes(os::StandardStream::Error));
    PasswordSource source(std::move(passwords), os::IsTerminal(os::StandardStream::Input), err);
    Session::Default().SetPasswordHook([&](const std::string& path) {
        progress.Clear();  // a prompt may follow on the same terminal
        return source.Next(path);
    });
    TableWalk walk(paths, {options.recursive, options.follow, options.exclude});
    TTable table;
    const Totals totals = ExamineEachTable(walk,
                                           {options.command, options.lastOnly, !options.noIndex, options.rebuildIndex,
                                            options.follow, {options.allowNetwork, options.withoutLease},
                                            options.ignoreLockFiles,
                                            os::IsTerminal(os::StandardStream::Output), log, &source},
                                           table, report, progress, out);
    table.SetActive(false);
    Session::Default().SetPasswordHook(nullptr);
    progress.Clear();
    return totals;
}

// The summary after the lines, and the status to return.
int Conclude(Totals totals, Report& report, std::ostream& out, std::ostream& err)
{
    // The lines go out before the summary, so that the status it gives knows
    // whether they reached the reader. A reader that has gone away has read
    // all it wanted.
    if (!out.flush() && !os::StandardOutputReaderGone())
        totals.reportUnwritten = true;
    const int exitCode = ExitCodeOf(totals);
    report.Summary(totals, exitCode);
    out.flush();
    if (totals.stoppedBy)
        err << kProgram << ": " << TerminalText(OneLine(totals.stoppedBy->message)) << '\n';
    if (!out && !os::StandardOutputReaderGone()) {
        if (!totals.stoppedBy || totals.stoppedBy->reason != StopReason::Report)
            err << kProgram << ": " << TerminalText(ReportFailure()) << '\n';
        // The summary itself is lost, so nothing the reader has contradicts
        // the status, which must say that the report is not whole.
        return exitCode | kExitOperational;
    }
    return exitCode;
}

int CheckOrRepair(const Options& options, std::ostream& out, std::ostream& err)
{
    os::IgnoreBrokenPipes();
    os::CatchInterrupts();
    try {
        std::deque<std::string> passwords = PasswordsOf(options, err);
        const std::vector<std::string> paths = PathsOf(options, err);
        if (!AllPathsExist(paths, err))
            return kExitOperational;
        // Opened before any table is, so that no change is made that it could
        // not record.
        std::optional<ChangeLog> log;
        OpenLog(options, paths, log, err);
        const std::unique_ptr<Report> report = ReportOf(options, out);
        Totals totals = ExaminePaths(options, paths, std::move(passwords), log ? &*log : nullptr, *report, out, err);
        return Conclude(std::move(totals), *report, out, err);
    } catch (const EndOfRun& end) {
        return end.status;
    }
}

}  // namespace

int RunCommandLine(std::span<const std::string> arguments, std::ostream& out, std::ostream& err)
{
    Request request;
    try {
        request = ParseArguments(arguments);
    } catch (const EUsage& usage) {
        err << kProgram << ": " << TerminalText(usage.what()) << kTryHelp;
        return kExitUsage;
    }
    switch (request.kind) {
    case Request::Kind::Help: out << HelpText(); return kExitOk;
    case Request::Kind::Version: out << kProgram << ' ' << ORDWELL_VERSION << '\n'; return kExitOk;
    case Request::Kind::CheckOrRepair: break;
    }
    return CheckOrRepair(request.options, out, err);
}

}  // namespace ordwell::cli
