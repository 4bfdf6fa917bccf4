#include "cli/ChangeLog.h"

#include "cli/ByteText.h"
#include "os/Process.h"

#include <ctime>

namespace ordwell::cli {
namespace {

std::string UtcNow()
{
    const std::time_t now = std::time(nullptr);
    char text[32] = {};
    if (const std::tm* utc = std::gmtime(&now))
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc);
    return text;
}

}  // namespace

ChangeLog::ChangeLog(const std::string& path) : file_(path), user_(os::UserName()), host_(os::HostName()) {}

void ChangeLog::Record(const TableLine& line, const os::FileIdentity& file, std::int32_t written)
{
    std::string record = "{\"time\":\"" + UtcNow() + '"';
    record += JsonBytesMember("user", user_);
    record += JsonBytesMember("host", host_);
    record += JsonBytesMember("path", line.path);
    record += ",\"volume\":" + std::to_string(file.volume) + ",\"file\":" + std::to_string(file.file);
    record += ",\"old\":" + (line.counter ? std::to_string(*line.counter) : std::string("null"));
    record += ",\"new\":" + std::to_string(written);
    record += ",\"result\":\"";
    record += RowOf(line.outcome).word;
    record += '"';
    record += ",\"message\":" + (line.message.empty() ? std::string("null") : JsonString(line.message)) + "}\n";
    file_.Append(record);
}

}  // namespace ordwell::cli
