#include "cli/CommandLine.h"

#include "cli/ByteText.h"
#include "cli/ChangeLog.h"
#include "cli/ExitCodes.h"
#include "cli/PathList.h"
#include "cli/Passwords.h"
#include "cli/Progress.h"
#include "cli/Report.h"
#include "cli/Run.h"
#include "os/Error.h"
#include "os/Interrupts.h"
#include "os/PathStatus.h"
#include "os/Process.h"
#include "os/StandardStreams.h"
#include "os/Terminal.h"
#include "platform/Session.h"
#include "platform/SystemError.h"
#include "platform/Table.h"

namespace ordwell::cli {
namespace {

constexpr char kProgram[] = "ordwell-cli";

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
            problem = SystemErrorText(error);
        }
        if (!problem.empty()) {
            err << kProgram << ": " << TerminalText(path) << ": " << problem << '\n';
            all = false;
        }
    }
    return all;
}

int Run(const Options& options, std::ostream& out, std::ostream& err)
{
    os::IgnoreBrokenPipes();
    os::CatchInterrupts();
    std::deque<std::string> passwords;
    if (options.passwordFile) {
        try {
            passwords = ReadPasswordFile(*options.passwordFile);
        } catch (const EPasswordFileInterrupted&) {
            return kExitInterrupted;
        } catch (const std::runtime_error& error) {
            err << kProgram << ": " << error.what() << '\n';
            return kExitOperational;
        }
    }
    std::vector<std::string> paths;
    try {
        paths = WithPathsFromInput(options.paths, options.nulSeparated);
    } catch (const os::Error& error) {
        if (error.Kind() == os::ErrorKind::Interrupted)
            return kExitInterrupted;
        err << kProgram << ": cannot read the paths on standard input: " << SystemErrorText(error) << '\n';
        return kExitOperational;
    } catch (const std::runtime_error& error) {
        err << kProgram << ": " << error.what() << '\n';
        return kExitOperational;
    }
    if (!AllPathsExist(paths, err))
        return kExitOperational;
    // Opened before any table is, so that no change is made that it could
    // not record.
    std::optional<ChangeLog> log;
    if (options.logFile) {
        try {
            log.emplace(*options.logFile);
        } catch (const os::Error& error) {
            err << kProgram << ": cannot open the log " << TerminalText(*options.logFile) << ": "
                << SystemErrorText(error) << '\n';
            return kExitOperational;
        }
    }

    const bool progressOn = !options.quiet && os::IsTerminal(os::StandardStream::Error);
    Progress progress(progressOn, err, os::TerminalColumns(os::StandardStream::Error).value_or(80));
    PasswordSource source(std::move(passwords), os::IsTerminal(os::StandardStream::Input), err);
    Session::Default().SetPasswordHook([&](const std::string& path) {
        progress.Clear();  // a prompt may follow on the same terminal
        return source.Next(path);
    });
    std::unique_ptr<Report> report = MakeReport(options.format, out);
    if (options.problemsOnly)
        report = ProblemsOnly(std::move(report));

    TableWalk walk(paths, {options.recursive, options.follow, options.exclude});
    TTable table;
    Totals totals = RunTables(walk,
                              {options.command, options.lastOnly, !options.noIndex,
                               {options.allowNetwork, options.withoutLease}, options.ignoreLockFiles,
                               os::IsTerminal(os::StandardStream::Output), log ? &*log : nullptr},
                              table, *report, progress, out);
    table.SetActive(false);
    Session::Default().SetPasswordHook(nullptr);
    progress.Clear();
    // The lines go out before the summary, so that the status it gives knows
    // whether they reached the reader. A reader that has gone away has read
    // all it wanted.
    if (!out.flush() && !os::StandardOutputReaderGone())
        totals.reportUnwritten = true;
    const int exitCode = ExitCodeOf(totals);
    report->Summary(totals, exitCode);
    out.flush();
    if (totals.stoppedBy)
        err << kProgram << ": " << TerminalText(*totals.stoppedBy) << '\n';
    if (!out && !os::StandardOutputReaderGone()) {
        err << kProgram << ": the report could not be written\n";
        // The summary itself is lost, so nothing the reader has contradicts
        // the status, which must say that the report is not whole.
        return exitCode | kExitOperational;
    }
    return exitCode;
}

}  // namespace

int RunCommandLine(std::span<const std::string> arguments, std::ostream& out, std::ostream& err)
{
    Request request;
    try {
        request = ParseArguments(arguments);
    } catch (const EUsage& usage) {
        err << kProgram << ": " << TerminalText(usage.what()) << "\nTry '" << kProgram << " --help' for more.\n";
        return kExitUsage;
    }
    switch (request.kind) {
    case Request::Kind::Help: out << HelpText(); return kExitOk;
    case Request::Kind::Version: out << kProgram << ' ' << ORDWELL_VERSION << '\n'; return kExitOk;
    case Request::Kind::Run: break;
    }
    return Run(request.options, out, err);
}

}  // namespace ordwell::cli
