#include "repair/HeaderAutoInc.h"

#include "platform/Exceptions.h"
#include "platform/FileStream.h"

#include <array>
#include <optional>

namespace ordwell {
namespace {

using CounterBytes = std::array<unsigned char, 4>;

std::function<void(WriteStep, const std::string&)> writeStepHook;

void Reached(WriteStep step, const std::string& path)
{
    if (writeStepHook)
        writeStepHook(step, path);
}

std::int32_t Decode(const CounterBytes& bytes)
{
    const std::uint32_t value =
        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

CounterBytes Encode(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

// How many of the bytes the system took at the counter's place.
std::int32_t WriteAtCounter(TFileStream& stream, const unsigned char* bytes, std::int32_t count)
{
    return stream.Seek(kHeaderAutoIncOffset) == kHeaderAutoIncOffset ? stream.Write(bytes, count) : 0;
}

HeaderWrite Failed(std::optional<std::int32_t> found, std::string why)
{
    return {HeaderWriteResult::Failed, found, std::move(why)};
}

// A counter that is neither the old nor the new value would be worse than
// either: put back what the short write changed.
HeaderWrite UndoShortWrite(TFileStream& stream, const CounterBytes& original, std::int32_t written)
{
    const std::string stored = "Only " + std::to_string(written) + " of 4 bytes could be written";
    if (written == 0 || WriteAtCounter(stream, original.data(), written) == written)
        return Failed(Decode(original), stored + "; the counter is unchanged.");
    return Failed(Decode(original), stored + ", and the original bytes could not be put back.");
}

}  // namespace

HeaderCounter ReadHeaderAutoInc(const std::string& path)
{
    TFileStream stream(path, fmOpenRead | fmShareDenyNone);
    stream.Seek(kHeaderAutoIncOffset);
    CounterBytes bytes {};
    stream.ReadBuffer(bytes.data(), bytes.size());
    return {Decode(bytes), stream.Identity()};
}

HeaderWrite WriteHeaderAutoInc(const std::string& path, std::int32_t value, const FileIdentity& checked)
{
    Reached(WriteStep::BeforeOpen, path);
    const std::string replaced = "The name now leads to another file than the one that was checked.";
    std::optional<TFileStream> opened;
    try {
        opened.emplace(path, fmOpenReadWrite);
    } catch (const ENotRegularFileError&) {
        return Failed(std::nullopt, replaced);  // the file checked was a regular one
    }
    TFileStream& stream = *opened;
    if (stream.Identity() != checked)
        return Failed(std::nullopt, replaced);
    Reached(WriteStep::Held, path);

    // Another program may have added records since the counter was read.
    CounterBytes found {};
    if (stream.Seek(kHeaderAutoIncOffset) != kHeaderAutoIncOffset || stream.Read(found.data(), 4) != 4)
        return Failed(std::nullopt, "The file no longer holds a counter.");
    const std::int32_t current = Decode(found);
    if (current >= value)
        return {HeaderWriteResult::AlreadyHigh, current, {}};

    const CounterBytes bytes = Encode(value);
    const std::int32_t written = WriteAtCounter(stream, bytes.data(), 4);
    if (written != 4)
        return UndoShortWrite(stream, found, written);
    try {
        stream.FlushBuffers();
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
