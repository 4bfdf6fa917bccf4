#include "repair/HeaderAutoInc.h"

#include "format/ParadoxLayout.h"
#include "platform/Exceptions.h"
#include "platform/FileStream.h"
#include "repair/TableFailure.h"

#include <optional>

namespace ordwell {
namespace {

using paradox::CounterBytes;
using paradox::DecodeCounter;

constexpr std::int64_t kCounterAt = paradox::fixed_header::kAutoIncCounter;
constexpr std::int32_t kCounterSize = paradox::kAutoIncCounterSize;

constexpr char kChangedAfterCheck[] = "The table changed after it was checked; run the repair again";
constexpr char kOpenedMeanwhile[] =
    "another program opened the table while it was being repaired; run the repair again";
constexpr char kOpenedWhileWritten[] =
    "another program opened the table while its counter was being written, and may have changed the counter "
    "meanwhile; run the repair again";

std::function<void(WriteStep, const std::string&)> writeStepHook;

void Reached(WriteStep step, const std::string& path)
{
    if (writeStepHook)
        writeStepHook(step, path);
}

// How many of the bytes the system took at the counter's place.
std::int32_t WriteAtCounter(TFileStream& stream, const std::uint8_t* bytes, std::int32_t count)
{
    return stream.Seek(kCounterAt) == kCounterAt ? stream.Write(bytes, count) : 0;
}

HeaderWrite Failed(std::optional<std::int32_t> found, std::string why)
{
    return {HeaderWriteResult::Failed, found, std::move(why)};
}

// Whether the header still holds what was checked, the counter aside: a file
// copied over or restored in place keeps its identity, and so does a table
// that another program added records to.
bool HeaderAsChecked(TFileStream& stream, const std::vector<std::uint8_t>& checked)
{
    std::vector<std::uint8_t> now(checked.size());
    const auto length = static_cast<std::int32_t>(now.size());
    if (stream.Seek(0) != 0 || stream.Read(now.data(), length) != length)
        return false;
    const auto counterStart = static_cast<std::size_t>(kCounterAt);
    const auto counterEnd = counterStart + static_cast<std::size_t>(kCounterSize);
    for (std::size_t i = 0; i < now.size(); ++i)
        if ((i < counterStart || i >= counterEnd) && now[i] != checked[i])
            return false;
    return true;
}

// A counter that is neither the old nor the new value would be worse than
// either: put back what the short write changed.
HeaderWrite UndoShortWrite(TFileStream& stream, const CounterBytes& original, std::int32_t written)
{
    std::string stored =
        "Only " + std::to_string(written) + " of " + std::to_string(kCounterSize) + " bytes could be written";
    if (!stream.WriteFailure().empty())
        stored += " (" + stream.WriteFailure() + ")";
    if (written == 0 || WriteAtCounter(stream, original.data(), written) == written)
        return Failed(DecodeCounter(original), stored + "; the counter is unchanged.");
    return Failed(DecodeCounter(original), stored + ", and the original bytes could not be put back.");
}

}  // namespace

HeaderCounter ReadHeaderAutoInc(const os::PathAt& path)
{
    TFileStream stream(path, fmOpenRead | fmShareDenyNone);
    stream.Seek(kCounterAt);
    CounterBytes bytes {};
    stream.ReadBuffer(bytes.data(), kCounterSize);
    return {DecodeCounter(bytes), stream.Identity()};
}

HeaderWrite WriteHeaderAutoInc(const os::PathAt& path, std::int32_t value, const CheckedTable& checked,
                               os::ExclusiveRules rules)
{
    Reached(WriteStep::BeforeOpen, path.path);
    std::optional<TFileStream> opened;
    try {
        opened.emplace(path, fmOpenReadWrite, rules);
    } catch (const ENotRegularFileError&) {
        return Failed(std::nullopt, kNameLeadsElsewhere);  // the file checked was a regular one
    }
    TFileStream& stream = *opened;
    if (stream.Identity() != checked.file)
        return Failed(std::nullopt, kNameLeadsElsewhere);
    Reached(WriteStep::Held, path.path);

    if (!HeaderAsChecked(stream, checked.header))
        return Failed(std::nullopt, kChangedAfterCheck);
    // The counter alone may have been raised meanwhile.
    CounterBytes found {};
    if (stream.Seek(kCounterAt) != kCounterAt || stream.Read(found.data(), kCounterSize) != kCounterSize)
        return Failed(std::nullopt, "The file no longer holds a counter.");
    const std::int32_t current = DecodeCounter(found);
    // A program stopped under its lease loses it to the next program that
    // opens the file, which may be writing the counter at this moment.
    if (!stream.StillExclusive())
        return Failed(current, kOpenedMeanwhile);
    if (current >= value)
        return {HeaderWriteResult::AlreadyHigh, current, {}};

    const CounterBytes bytes = paradox::EncodeCounter(value);
    const std::int32_t written = WriteAtCounter(stream, bytes.data(), kCounterSize);
    if (written != kCounterSize)
        return UndoShortWrite(stream, found, written);
    try {
        stream.FlushBuffers();
        Reached(WriteStep::Written, path.path);
        if (!stream.StillExclusive())
            return {HeaderWriteResult::Contested, current, kOpenedWhileWritten};
        stream.Close();
    } catch (const EWriteError& error) {
        return Failed(current, "The system could not store the counter: " + error.Message() + ".");
    }
    return {HeaderWriteResult::Raised, current, {}};
}

void SetWriteStepHook(std::function<void(WriteStep, const std::string& path)> hook)
{
    writeStepHook = std::move(hook);
}

}  // namespace ordwell
