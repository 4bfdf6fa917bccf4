#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace ordwell::test {

// The built program's path.
std::string BuiltCli();

struct CliRun {
    int exitCode = -1;  // -1: it did not exit by itself
    std::string out;
    std::string err;
};

// Runs a program (by default the built ordwell-cli) with these arguments and
// standard input from /dev/null, and waits for it. inChild runs in the new
// process before the program starts, to set it up as a test needs.
CliRun RunCli(const std::vector<std::string>& arguments, const std::string& program = BuiltCli(),
              const std::function<void()>& inChild = {});

// For inChild: takes away root's power to read and list what its
// permissions forbid, here and in what the process starts.
void WithoutReadOverride();

// Each line of a JSON report parsed on its own; fails the test on a line that
// is not JSON.
std::vector<nlohmann::json> JsonLines(const std::string& report);

// The JSON line of the table at this path: found by its exact bytes, taken
// from path_base64 where the path is not UTF-8. Throws when there is none.
nlohmann::json LineOf(const std::vector<nlohmann::json>& lines, const std::string& path);

// Bytes from base64, as a reader of the report would decode them.
std::string FromBase64(const std::string& text);

}  // namespace ordwell::test
