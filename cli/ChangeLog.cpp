/*
 * Appends a record before and after each change to a table or its index. The constructor puts the
 * path through its checks in order: name, opening, identity against the given tables, then the
 * first bytes of a file that is not empty. The four public methods differ only in the change and
 * tail they build; Append puts the shared members round these and writes the line. The caller
 * pairs each Intend with a Record, as nothing here remembers an open intention.
 */
#include "cli/ChangeLog.h"

#include "cli/ByteText.h"
#include "os/Error.h"
#include "os/PathStatus.h"
#include "os/Paths.h"
#include "os/Process.h"
#include "platform/FileSearch.h"
#include "platform/Glob.h"

#include <ctime>

namespace ordwell::cli {
namespace {

// How every record of this log begins.
constexpr std::string_view kRecordStart = "{\"time\":\"";

std::string UtcNow()
{
    const std::time_t now = std::time(nullptr);
    char text[32] = {};
    // A null from gmtime leaves the text empty, so the record is still valid JSON, with an empty
    // time.
    if (const std::tm* utc = std::gmtime(&now))
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc);
    return text;
}

// The name is checked before the file is opened, and so made.
const std::string& NotATableName(const std::string& path)
{
    if (GlobMatches(kTableMask, std::string_view(path).substr(os::NameStart(path))))
        throw ELogRefused("it is named as a Paradox table is");
    return path;
}

// Compares identities, not path texts, so another spelling of the same file still matches. Folders
// in the list are passed over.
bool IsOneOf(const os::FileIdentity& log, const std::vector<std::string>& tablePaths)
{
    for (const std::string& table : tablePaths) {
        try {
            const os::PathStatus status = os::StatusOf(table);
            if (status.kind == os::PathKind::File && status.identity == log)
                return true;
        } catch (const os::Error&) {
            // Not there to be written, then.
        }
    }
    return false;
}

os::AppendFile Opened(const std::string& path)
{
    try {
        return os::AppendFile(path);
    } catch (const os::Error& error) {
        // Only this kind becomes a refusal, which the command line ends as a usage error; the rest
        // stay os::Error and end as operational.
        if (error.Kind() == os::ErrorKind::NotRegularFile)
            throw ELogRefused("it is not a regular file");
        throw;
    }
}

}  // namespace

ChangeLog::ChangeLog(const std::string& path, const std::vector<std::string>& tablePaths)
    : path_(path), file_(Opened(NotATableName(path))), user_(os::UserName()), host_(os::HostName())
{
    if (IsOneOf(file_.Identity(), tablePaths))
        throw ELogRefused("it is also given as a table to examine");
    const std::uint64_t length = file_.LengthAtOpen();
    if (length == 0)
        return;
    if (file_.ReadAt(0, kRecordStart.size()) != kRecordStart)
        throw ELogRefused("the file holds something else than a change log of ordwell-cli");
    // Reads the last byte alone: for a length of 120, the one at offset 119.
    needsLineEnd_ = file_.ReadAt(length - 1, 1) != "\n";
}

namespace {

std::string CounterChange(const TableLine& line, std::int32_t value)
{
    // A counter of 5 and a value of 9 give ,"old":5,"new":9; without a counter, old is null.
    return ",\"old\":" + (line.counter ? std::to_string(*line.counter) : std::string("null")) + ",\"new\":"
           + std::to_string(value);
}

// What became of a change: its result as the report words it, whether the
// table's lease was broken, and why.
std::string After(std::string_view result, std::string_view more, bool leaseBroken, const std::string& message)
{
    // The result goes in unescaped, unlike the message, so it must be a plain word. What is passed
    // as more must be empty or start with a comma.
    std::string tail = "\"step\":\"after\",\"result\":\"";
    tail += result;
    tail += '"';
    tail += more;
    tail += ",\"lease_broken\":";
    tail += leaseBroken ? "true" : "false";
    tail += ",\"message\":" + (message.empty() ? std::string("null") : JsonString(message));
    return tail;
}

constexpr std::string_view kBefore = "\"step\":\"before\"";

}  // namespace

void ChangeLog::Intend(const TableLine& line, const os::FileIdentity& file, std::int32_t value)
{
    Append(line, file, CounterChange(line, value), kBefore);
}

void ChangeLog::Record(const TableLine& line, const os::FileIdentity& file, std::int32_t value, bool leaseBroken)
{
    Append(line, file, CounterChange(line, value), After(RowOf(line.outcome).word, {}, leaseBroken, line.message));
}

void ChangeLog::IntendIndex(const TableLine& line, const os::FileIdentity& file, const std::string& index)
{
    Append(line, file, JsonBytesMember("index", index), kBefore);
}

void ChangeLog::RecordIndex(const TableLine& line, const os::FileIdentity& file, const std::string& index,
                            bool leaseBroken)
{
    const std::string kept = line.keptIndex ? JsonBytesMember("kept", *line.keptIndex) : ",\"kept\":null";
    // The result is an empty string when the line holds no outcome of a rebuild.
    Append(line, file, JsonBytesMember("index", index),
           After(line.indexRebuild ? RowOf(*line.indexRebuild).word : "", kept, leaseBroken, line.indexMessage));
}

void ChangeLog::Append(const TableLine& line, const os::FileIdentity& file, std::string_view change,
                       std::string_view tail)
{
    std::string record = needsLineEnd_ ? "\n" : "";
    record += kRecordStart;
    // The added quote closes the one that kRecordStart leaves open.
    record += UtcNow() + '"';
    record += JsonBytesMember("user", user_);
    record += JsonBytesMember("host", host_);
    record += JsonBytesMember("path", line.path);
    record += ",\"volume\":" + std::to_string(file.volume) + ",\"file\":" + std::to_string(file.file);
    record += change;
    record += ',';
    record += tail;
    record += "}\n";
    // The whole record goes in one call. If it throws, the flag below keeps its value, so a line
    // end still owed is not forgotten.
    file_.Append(record);
    needsLineEnd_ = false;
}

}  // namespace ordwell::cli
