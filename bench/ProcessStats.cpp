/*
 * Starts other programs, or this one again, and reads what they print and what they cost. Spawn
 * does the starting for both users: RunProgram drains the pipe to its end and then collects the
 * exit status and peak size, while StartedProgram keeps the pipe open and hands out lines on
 * demand. The figures about this process itself come from text files under /proc, through
 * ProcValue. Failures are thrown as std::runtime_error.
 */
#include "bench/ProcessStats.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <csignal>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ordwell::bench {
namespace {

// The number after "key" in one of the kernel's "key value" files.
std::uint64_t ProcValue(const char* file, const std::string& key)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key))
            return std::stoull(line.substr(key.size()));
    throw std::runtime_error("no " + key + " in " + file);
}

// Runs the program with its standard output into a pipe; the pipe's reading end.
int Spawn(const std::string& program, const std::vector<std::string>& arguments, pid_t& child)
{
    std::vector<std::string> words {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must stay unchanged until the program
    // is started.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // The program must be given as a path, as posix_spawn does not search PATH. It returns an
    // error number and leaves errno out of it.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a writing end, reading the pipe would never come to an end.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + program);
    }
    return pipeEnds[0];
}

}  // namespace

std::uint64_t BytesReadSoFar()
{
    // The kernel adds the reads of each child that was waited for.
    return ProcValue("/proc/self/io", "rchar:");
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::initializer_list<int> statuses)
{
    pid_t child = 0;
    const int out = Spawn(program, arguments, child);
    ProgramRun run;
    char buffer[65536];
    // The output is drained before the wait: a child that fills the pipe would otherwise block in
    // its write while this process waited for it to exit.
    for (ssize_t got; (got = read(out, buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, static_cast<std::size_t>(got));
    close(out);
    int status = 0;
    rusage usage {};
    // wait4 gives the usage of this one child, not the sum over all children. Death by a signal
    // counts as a failure whatever statuses are allowed.
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)
        || std::find(statuses.begin(), statuses.end(), WEXITSTATUS(status)) == statuses.end())
        throw std::runtime_error(program + " failed");
    run.peakKiB = static_cast<std::uint64_t>(usage.ru_maxrss);
    return run;
}

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& arguments)
    : program_(program), out_(Spawn(program, arguments, pid_))
{
}

StartedProgram::~StartedProgram()
{
    close(out_);
    // A child that has already exited keeps its process number until it is waited for, so the
    // signal cannot hit another process.
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
}

std::string StartedProgram::NextLine()
{
    constexpr int kPatienceMs = 30000;
    std::size_t end = 0;
    // One read may bring several lines or part of one. After "a\nb" the call returns "a" and "b"
    // stays in unread_ for the next. The patience applies to each piece, not to the whole line.
    while ((end = unread_.find('\n')) == std::string::npos) {
        pollfd readable {out_, POLLIN, 0};
        if (poll(&readable, 1, kPatienceMs) != 1)
            throw std::runtime_error(program_ + " wrote no line for " + std::to_string(kPatienceMs / 1000) + " s");
        char buffer[65536];
        const ssize_t got = read(out_, buffer, sizeof buffer);
        if (got <= 0)
            throw std::runtime_error(program_ + " ended its output before a line");
        unread_.append(buffer, static_cast<std::size_t>(got));
    }
    std::string line = unread_.substr(0, end);
    unread_.erase(0, end + 1);
    return line;
}

std::uint64_t PeakResidentKiB()
{
    // A high-water mark: it does not fall when memory is freed, so jobs can be told apart only in
    // processes of their own.
    return ProcValue("/proc/self/status", "VmHWM:");
}

std::uint64_t NumberFromChild(const std::vector<std::string>& arguments)
{
    // The link is followed in the new child, which is still this program at that moment, so no
    // path of the binary is needed.
    const std::string printed = RunProgram("/proc/self/exe", arguments).out;
    std::uint64_t number = 0;
    if (std::sscanf(printed.c_str(), "%" SCNu64, &number) != 1)
        throw std::runtime_error("the measuring child process printed no number");
    return number;
}

}  // namespace ordwell::bench
