#include "cli/CommandLine.h"

#include "cli/ByteText.h"
#include "cli/ExitCodes.h"
#include "cli/Passwords.h"
#include "cli/Progress.h"
#include "cli/Report.h"
#include "cli/Run.h"
#include "os/Error.h"
#include "os/Interrupts.h"
#include "os/PathStatus.h"
#include "os/Process.h"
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
    if (!AllPathsExist(options.paths, err))
        return kExitOperational;

    const bool progressOn = !options.quiet && os::IsTerminal(os::StandardStream::Error);
    Progress progress(progressOn, err, os::TerminalColumns(os::StandardStream::Error).value_or(80));
    PasswordSource source(std::move(passwords), os::IsTerminal(os::StandardStream::Input), err);
    Session::Default().SetPasswordHook([&](const std::string& path) {
        progress.Clear();  // a prompt may follow on the same terminal
        return source.Next(path);
    });
    const std::unique_ptr<Report> report = MakeReport(options.format, out);

    TableWalk walk(options.paths, {options.recursive, options.follow, options.exclude});
    TTable table;
    Totals totals = RunTables(walk,
                              {options.command, options.lastOnly, {options.allowNetwork, options.withoutLease},
                               os::IsTerminal(os::StandardStream::Output)},
                              table, *report, progress, out);
    table.SetActive(false);
    Session::Default().SetPasswordHook(nullptr);
    progress.Clear();
    // The lines go out before the summary, so that the status it gives knows
    // whether they reached the reader.
    if (!out.flush())
        totals.reportUnwritten = true;
    const int exitCode = ExitCodeOf(totals);
    report->Summary(totals, exitCode);
    out.flush();
    if (totals.stoppedBy)
        err << kProgram << ": " << TerminalText(*totals.stoppedBy) << '\n';
    if (!out) {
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
