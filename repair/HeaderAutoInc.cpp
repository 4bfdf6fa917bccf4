#include "repair/HeaderAutoInc.h"

#include "format/ParadoxLayout.h"
#include "platform/Exceptions.h"
#include "platform/FileStream.h"
#include "repair/LockFileLook.h"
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
// What to do once the counter was written under a program that may have
// changed it since: with the value that was written.
std::string CheckAgain(std::int32_t written, const std::string& why)
{
    return "The counter was written as " + std::to_string(written) + ", but " + why
           + " and may have changed the counter since: check the table again now, and repair it again if it "
             "needs it.";
}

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
    return {HeaderWriteResult::Failed, found, std::move(why), false, std::nullopt};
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
                               WriteGuards guards)
{
    Reached(WriteStep::BeforeOpen, path.path);
    std::optional<TFileStream> opened;
    try {
        opened.emplace(path, fmOpenReadWrite, guards.rules);
    } catch (const ENotRegularFileError&) {
        return Failed(std::nullopt, kNameLeadsElsewhere);  // the file checked was a regular one, and no link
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
        return {HeaderWriteResult::Failed, current, kOpenedMeanwhile, true, std::nullopt};
    if (current >= value)
        return {HeaderWriteResult::AlreadyHigh, current, {}, false, std::nullopt};
    const bool lockFileSpeaks = guards.lockFile && !os::ExclusiveKeepsOthersOut(stream.Mount());
    // The last step before the write.
    if (lockFileSpeaks) {
        const LockFileLook look = LookForLockFile(path);
        if (look.failure)
            return Failed(current, "Not written: the table's folder could not be listed to look for its lock file: "
                                       + *look.failure + ".");
        if (look.lockFile)
            return {HeaderWriteResult::Failed, current, {}, false, look.lockFile};
    }

    const CounterBytes bytes = paradox::EncodeCounter(value);
    if (stream.Seek(kCounterAt) != kCounterAt)
        return UndoShortWrite(stream, found, 0);
    const std::optional<std::int32_t> written = stream.WriteWhileExclusive(bytes.data(), kCounterSize);
    if (!written)
        return {HeaderWriteResult::Failed, current, kOpenedMeanwhile, true, std::nullopt};
    if (*written != kCounterSize)
        return UndoShortWrite(stream, found, *written);
    try {
        stream.FlushBuffers();
        Reached(WriteStep::Written, path.path);
        if (!stream.StillExclusive())
            return {HeaderWriteResult::Contested, current,
                    CheckAgain(value, "another program opened the table while it was being written"), true,
                    std::nullopt};
        if (lockFileSpeaks) {
            const LockFileLook look = LookForLockFile(path);
            if (look.failure)
                return {HeaderWriteResult::Contested, current,
                        CheckAgain(value, "the table's folder could not be listed afterwards to look for its lock "
                                          "file (" + *look.failure + "), so a Paradox program may have opened it,"),
                        false, std::nullopt};
            if (look.lockFile)
                return {HeaderWriteResult::Contested, current,
                        CheckAgain(value, *look.lockFile + " appeared beside the table while it was being written: "
                                                          "a Paradox program opened it"),
                        false, look.lockFile};
        }
        stream.Close();
    } catch (const EWriteError& error) {
        return Failed(current, "The system could not store the counter: " + error.Message() + ".");
    }
    return {HeaderWriteResult::Raised, current, {}, false, std::nullopt};
}

void SetWriteStepHook(std::function<void(WriteStep, const std::string& path)> hook)
{
    writeStepHook = std::move(hook);
}

}  // namespace ordwell
