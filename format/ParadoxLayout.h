#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Where everything lies in a Paradox table (.DB) and its primary index (.PX):
// every offset and size that the engine, the counter's writer, the tests and
// the benchmarks rely on, named here and nowhere else. Numbers in the headers
// and the block headers are stored least significant byte first; values
// inside records have their own encoding, which is the engine's business.
// Callers check that the bytes they name lie inside the buffer.
namespace ordwell::paradox {

// The fixed header at the start of every Paradox file: offsets, then its size.
// In a .PX, kRecordSize is an entry's size, kRecordCount counts the entries
// and kFieldCount the key fields.
namespace fixed_header {
inline constexpr std::size_t kRecordSize = 0x00;      // u16: bytes per record
inline constexpr std::size_t kHeaderSize = 0x02;      // u16: where block 1 starts
inline constexpr std::size_t kFileType = 0x04;        // u8: see the file types below
inline constexpr std::size_t kBlockSizeCode = 0x05;   // u8: block size in KiB
inline constexpr std::size_t kRecordCount = 0x06;     // u32
inline constexpr std::size_t kBlocksInUse = 0x0A;     // u16
inline constexpr std::size_t kTotalBlocks = 0x0C;     // u16
inline constexpr std::size_t kFirstBlock = 0x0E;      // u16: 0 when there are no blocks
inline constexpr std::size_t kLastBlock = 0x10;       // u16
// u16: changes as the file is updated; what it counts is not known.
inline constexpr std::size_t kChangeCount = 0x12;
inline constexpr std::size_t kFieldCount = 0x21;      // u16
inline constexpr std::size_t kKeyFieldCount = 0x23;   // u16: the first this many fields form the key
inline constexpr std::size_t kOldPasswordKey = 0x25;  // u32: the key before version 5
inline constexpr std::size_t kSortOrder = 0x29;       // u8: the language driver's collation
inline constexpr std::size_t kChangeCounters = 0x2D;  // u8 x2
inline constexpr std::size_t kVersion = 0x39;         // u8: 3 to 12
inline constexpr std::size_t kTotalBlocksAgain = 0x3A;  // u16: the same as kTotalBlocks
// s32: in a table with an auto-increment field, the last value handed out;
// in any other table these bytes count something else.
inline constexpr std::size_t kAutoIncCounter = 0x49;
inline constexpr std::size_t kFirstFreeBlock = 0x4D;  // u16: 0 when none
// u16: where the meaningful bytes of the header end; 0 in version 3.
inline constexpr std::size_t kUsedHeaderBytes = 0x51;
inline constexpr std::size_t kSize = 0x58;
}  // namespace fixed_header

inline constexpr std::size_t kAutoIncCounterSize = 4;
using CounterBytes = std::array<std::uint8_t, kAutoIncCounterSize>;

// What fixed_header::kFileType holds. 3 to kLastIndexFileType are secondary
// indexes; anything above is no Paradox file.
inline constexpr std::uint8_t kKeyedTable = 0;
inline constexpr std::uint8_t kPrimaryIndex = 1;
inline constexpr std::uint8_t kUnkeyedTable = 2;
inline constexpr std::uint8_t kLastIndexFileType = 8;

// What fixed_header::kVersion holds.
inline constexpr std::uint8_t kFirstVersion = 3;
inline constexpr std::uint8_t kLastVersion = 12;
// From this version on a .DB has the extension header.
inline constexpr std::uint8_t kFirstExtendedVersion = 5;
// From this version on the table name's slot is the long one.
inline constexpr std::uint8_t kLongNameSlotVersion = 12;

// The block size is fixed_header::kBlockSizeCode times this.
inline constexpr std::uint32_t kBlockSizeUnit = 1024;
inline constexpr unsigned kMaxBlockSizeCode = 32;
inline constexpr unsigned kMaxFields = 255;

// The extension header that follows the fixed one in a .DB from
// kFirstExtendedVersion on: offsets, then where it ends.
namespace extension_header {
inline constexpr std::size_t kVersionWord = 0x58;        // u16: 0x0100 + the version
inline constexpr std::size_t kVersionWordAgain = 0x5A;   // u16: the same
inline constexpr std::size_t kPasswordKey = 0x5C;        // u32: 0 when not encrypted
inline constexpr std::size_t kFieldCountPlusOne = 0x64;  // u16
inline constexpr std::size_t kEnd = 0x78;
}  // namespace extension_header

// A password has 1 to this many bytes: the checksum is made over 256.
inline constexpr std::size_t kMaxPasswordLength = 255;

// What a table of an extended version keeps at fixed_header::kOldPasswordKey.
inline constexpr std::uint32_t kPasswordKeyElsewhere = 0xFF00FF00;

// What fixed_header::kSortOrder holds for the order of the bytes themselves,
// which the header of an extended version names "ascii" after the field
// numbers: every table of such a name holds 0 there.
inline constexpr std::uint8_t kAsciiSortOrder = 0x00;
inline constexpr char kAsciiSortOrderName[] = "ascii";

// The variable part of a .DB header: per field a descriptor, then one
// pointer, a pointer per field, the table name's slot and then the field
// names, each ending in a zero byte. The pointers were in memory and mean
// nothing on disk.
inline constexpr std::size_t kFieldDescriptorSize = 2;  // u8 type code, u8 size
inline constexpr std::size_t kPointerSize = 4;
inline constexpr std::size_t kShortNameSlot = 79;
inline constexpr std::size_t kLongNameSlot = 261;

// Where a .DB of this version has its first field descriptor.
constexpr std::size_t FieldDescriptorsAt(unsigned version)
{
    return version >= kFirstExtendedVersion ? extension_header::kEnd : fixed_header::kSize;
}

constexpr std::size_t TableNameAt(std::size_t descriptors, std::size_t fieldCount)
{
    return descriptors + fieldCount * (kFieldDescriptorSize + kPointerSize) + kPointerSize;
}

constexpr std::size_t TableNameSlot(unsigned version)
{
    return version >= kLongNameSlotVersion ? kLongNameSlot : kShortNameSlot;
}

constexpr std::size_t FieldNamesAt(std::size_t descriptors, std::size_t fieldCount, unsigned version)
{
    return TableNameAt(descriptors, fieldCount) + TableNameSlot(version);
}

// Field type codes as the descriptors store them.
enum class FieldCode : std::uint8_t {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Money = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

// The header at the start of every data block: offsets, then its size. The
// records follow it, packed.
namespace block_header {
inline constexpr std::size_t kNext = 0x00;      // u16: the next block of the chain, 0 after the last
inline constexpr std::size_t kPrevious = 0x02;  // u16: the block before, 0 before the first
// s16: the offset of the last record from the first; negative when the
// block holds none.
inline constexpr std::size_t kLastRecord = 0x04;
inline constexpr std::size_t kSize = 6;
}  // namespace block_header

// The primary index (.PX) has the fixed header without the extension, then
// the key fields' descriptors and the table name's slot, but no field names.
// Its blocks lie as a table's do and begin with the same block header; the
// entries follow it, packed.
namespace index_header {
inline constexpr std::size_t kRootBlock = 0x1E;  // u16
inline constexpr std::size_t kLevels = 0x20;     // u8: 0 while the index holds no entry
// u8: the key fields, whose descriptors the index repeats. The byte after it
// is not part of the count.
inline constexpr std::size_t kKeyFieldCount = fixed_header::kFieldCount;
// u32: an index keeps its own key here at every version; 0 when not encrypted.
inline constexpr std::size_t kPasswordKey = fixed_header::kOldPasswordKey;
// u8: a counter tied to the table's fixed_header::kChangeCounters.
inline constexpr std::size_t kTableChangeCount = 0x2C;
inline constexpr std::size_t kSecondCounter = 0x2D;  // u8
// Two u32 pointers into the memory of the program that wrote the file.
inline constexpr std::size_t kMemoryPointer = 0x30;
inline constexpr std::size_t kOtherMemoryPointer = 0x34;
// u32, where a table keeps its auto-increment counter: how often the index
// was changed.
inline constexpr std::size_t kModificationCount = fixed_header::kAutoIncCounter;
inline constexpr std::size_t kFieldDescriptors = fixed_header::kSize;
}  // namespace index_header

// Where a .PX keeps the table name's slot, after the key fields' descriptors
// and one pointer into memory; in version 3 its header ends with the slot.
constexpr std::size_t IndexTableNameAt(std::size_t keyFields)
{
    return index_header::kFieldDescriptors + keyFields * kFieldDescriptorSize + kPointerSize;
}

// How the engine lays out a primary index it writes whole, as its own files
// show. The header: from kFirstFullIndexHeaderVersion on kIndexHeaderSize
// bytes, its used part (fixed_header::kUsedHeaderBytes) ending with the table
// name's slot; in version 3 the slot ends the header itself and the used part
// is given as 0. No index of version 4 has been seen. The blocks: numbered
// from the root, level by level down to the lowest, each level in key order,
// and linked in one chain in that order; each filled to kIndexEntriesLeftFree
// entries short of what it can hold, the last of a level holding the rest.
// Without a record: no block when the table has no data block, else one
// empty block; the root is named block kIndexRootBlock either way.
inline constexpr std::uint16_t kIndexHeaderSize = 0x800;
inline constexpr std::uint8_t kFirstFullIndexHeaderVersion = kFirstExtendedVersion;
inline constexpr std::uint16_t kIndexRootBlock = 1;
inline constexpr std::size_t kIndexEntriesLeftFree = 1;
// The highest count an entry's word holds as the engine's files show them.
inline constexpr std::int32_t kIndexMaxCount = 32767;

// An index entry holds the key fields' values, then these three words, each
// stored as a short integer field's value is: offsets from the first of them.
namespace index_entry {
// A .DB block at the lowest level, a .PX block above it.
inline constexpr std::size_t kBlock = 0;
inline constexpr std::size_t kRecordCount = 2;  // the records under the entry
inline constexpr std::size_t kThirdWord = 4;    // 0 in every index seen
inline constexpr std::size_t kTailSize = 6;
}  // namespace index_entry

constexpr std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

constexpr std::int16_t ReadS16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::int16_t>(ReadU16(bytes, at));
}

constexpr std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(ReadU16(bytes, at)) | static_cast<std::uint32_t>(ReadU16(bytes, at + 2)) << 16;
}

constexpr void PutU16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void PutU32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    PutU16(bytes, at, static_cast<std::uint16_t>(value));
    PutU16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// The auto-increment counter as it is stored at fixed_header::kAutoIncCounter.
constexpr std::int32_t DecodeCounter(std::span<const std::uint8_t, kAutoIncCounterSize> bytes)
{
    return static_cast<std::int32_t>(ReadU32(bytes, 0));
}

constexpr CounterBytes EncodeCounter(std::int32_t value)
{
    CounterBytes bytes {};
    PutU32(bytes, 0, static_cast<std::uint32_t>(value));
    return bytes;
}

}  // namespace ordwell::paradox
