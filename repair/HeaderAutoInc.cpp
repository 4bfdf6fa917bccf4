#include "repair/HeaderAutoInc.h"

#include "platform/FileStream.h"

#include <array>

namespace ordwell {

std::int32_t ReadHeaderAutoInc(const std::string& path)
{
    TFileStream stream(path, fmOpenRead | fmShareDenyNone);
    stream.Seek(kHeaderAutoIncOffset);
    std::array<unsigned char, 4> bytes {};
    stream.ReadBuffer(bytes.data(), bytes.size());
    const std::uint32_t value = bytes[0] | bytes[1] << 8 | bytes[2] << 16
                                | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

bool WriteHeaderAutoInc(const std::string& path, std::int32_t value)
{
    TFileStream stream(path, fmOpenReadWrite);
    if (stream.Seek(kHeaderAutoIncOffset) != kHeaderAutoIncOffset)
        return false;
    const auto bits = static_cast<std::uint32_t>(value);
    const std::array<unsigned char, 4> bytes {
        static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
        static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    return stream.Write(bytes.data(), bytes.size()) == static_cast<std::int32_t>(bytes.size());
}

}  // namespace ordwell
