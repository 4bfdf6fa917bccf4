#include "tests/support/TableBuilder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ordwell::test {
namespace {

constexpr std::size_t kDescriptors = 0x78;
constexpr std::size_t kNameSlot = 79;

void PutBigEndianInteger(Bytes& bytes, std::size_t at, std::optional<std::int32_t> value)
{
    if (!value)
        return;  // blank: all zero
    const std::uint32_t stored = static_cast<std::uint32_t>(*value) ^ 0x80000000u;
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(stored >> (24 - 8 * i));
}

}  // namespace

void PutU16(Bytes& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    PutU16(bytes, at, static_cast<std::uint16_t>(value));
    PutU16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

TableBuilder::TableBuilder(std::vector<Field> fields) : fields_(std::move(fields)) {}

std::uint16_t TableBuilder::AddBlock(std::uint16_t next, std::uint16_t previous, const std::vector<Record>& records,
                                     bool free)
{
    blocks_.push_back({next, previous, records, free});
    return static_cast<std::uint16_t>(blocks_.size());
}

std::uint16_t TableBuilder::RecordSize() const
{
    unsigned size = 0;
    for (const Field& field : fields_)
        size += field.size;
    return static_cast<std::uint16_t>(size);
}

Bytes TableBuilder::Build() const
{
    const std::uint16_t recordSize = RecordSize();
    Bytes bytes(kHeaderSize + blocks_.size() * kBlockSize);

    std::uint32_t records = 0;
    std::uint16_t inUse = 0;
    for (const Block& block : blocks_)
        if (!block.free) {
            records += static_cast<std::uint32_t>(block.records.size());
            ++inUse;
        }
    const auto firstFree = std::find_if(blocks_.begin(), blocks_.end(), [](const Block& b) { return b.free; });

    PutU16(bytes, 0x00, recordSize);
    PutU16(bytes, 0x02, kHeaderSize);
    bytes[0x04] = keyFields_ > 0 ? 0 : 2;  // keyed : unkeyed
    bytes[0x05] = kBlockSize / 1024;
    PutU32(bytes, 0x06, records);
    PutU16(bytes, 0x0A, inUse);
    PutU16(bytes, 0x0C, static_cast<std::uint16_t>(blocks_.size()));
    PutU16(bytes, 0x0E, firstBlock_.value_or(blocks_.empty() ? 0 : 1));
    PutU16(bytes, 0x10, static_cast<std::uint16_t>(blocks_.size()));
    PutU16(bytes, 0x21, static_cast<std::uint16_t>(fields_.size()));
    PutU16(bytes, 0x23, keyFields_);
    PutU32(bytes, 0x25, 0xFF00FF00u);
    bytes[0x39] = 11;
    PutU16(bytes, 0x4D, firstFree == blocks_.end() ? 0 : static_cast<std::uint16_t>(firstFree - blocks_.begin() + 1));
    PutU16(bytes, 0x58, 0x010B);
    PutU16(bytes, 0x5A, 0x010B);
    PutU16(bytes, 0x64, static_cast<std::uint16_t>(fields_.size() + 1));

    std::size_t at = kDescriptors;
    for (const Field& field : fields_) {
        bytes[at++] = field.code;
        bytes[at++] = field.size;
    }
    at = kDescriptors + 6 * fields_.size() + 4;
    const std::string tableName = "built.db";
    std::copy(tableName.begin(), tableName.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    at += kNameSlot;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const std::string name = "Field" + std::to_string(i + 1);
        std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        at += name.size() + 1;
    }

    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const Block& block = blocks_[b];
        const std::size_t start = kHeaderSize + b * kBlockSize;
        if (6 + block.records.size() * recordSize > kBlockSize)
            throw std::invalid_argument("too many records for one block");
        PutU16(bytes, start, block.next);
        PutU16(bytes, start + 2, block.previous);
        const int count = block.free ? 0 : static_cast<int>(block.records.size());
        PutU16(bytes, start + 4, static_cast<std::uint16_t>((count - 1) * recordSize));
        std::size_t record = start + 6;
        for (const Record& values : block.records) {
            std::size_t field = record;
            for (std::size_t f = 0; f < fields_.size(); ++f) {
                if (fields_[f].code == kAutoInc || fields_[f].code == kLong)
                    PutBigEndianInteger(bytes, field, f < values.size() ? values[f] : std::nullopt);
                else
                    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(field), fields_[f].size, 'x');
                field += fields_[f].size;
            }
            record += recordSize;
        }
    }
    return bytes;
}

}  // namespace ordwell::test
