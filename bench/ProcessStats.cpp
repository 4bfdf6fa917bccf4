#include "bench/ProcessStats.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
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

}  // namespace

std::uint64_t BytesReadSoFar()
{
    return ProcValue("/proc/self/io", "rchar:");
}

std::uint64_t PeakResidentKiB()
{
    return ProcValue("/proc/self/status", "VmHWM:");
}

std::uint64_t NumberFromChild(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words {"/proc/self/exe"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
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
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);

    std::uint64_t number = 0;
    bool read = false;
    if (FILE* out = fdopen(pipeEnds[0], "r")) {
        read = spawned == 0 && std::fscanf(out, "%" SCNu64, &number) == 1;
        std::fclose(out);
    } else {
        close(pipeEnds[0]);
    }
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0
        || !read)
        throw std::runtime_error("the measuring child process failed");
    return number;
}

}  // namespace ordwell::bench
