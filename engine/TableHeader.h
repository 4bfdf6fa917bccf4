#pragma once

#include "format/ParadoxLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ordwell::engine {

class TableFile;

using paradox::FieldCode;

struct FieldLayout {
    FieldCode code;
    std::uint8_t sizeByte;  // as the descriptor stores it; for BCD, the decimals
    std::uint16_t size;     // bytes in the record
    std::uint16_t offset;   // from the start of the record
    std::uint16_t nameAt;   // where the name starts in the header's bytes
};

// What the reader needs from a table's header, every number checked.
struct TableHeader {
    std::uint16_t recordSize = 0;   // 1 .. blockSize - the block header
    std::uint16_t headerSize = 0;   // <= file length
    std::uint32_t blockSize = 0;    // 1 KiB .. 32 KiB
    std::uint16_t firstBlock = 0;   // 0: no data blocks; otherwise still unchecked
    std::uint32_t passwordKey = 0;  // 0: not encrypted
    std::uint8_t version = 0;       // the version byte, 3 .. 12
    std::uint16_t keyFieldCount = 0;  // the first this many fields form the primary key
    std::uint32_t recordCount = 0;    // as the header says; a crash may leave it stale
    // What the header holds at the auto-increment counter's place; in versions
    // without that field type the same bytes count something else.
    std::int32_t autoIncCounter = 0;
    std::vector<FieldLayout> fields;  // 1 .. 255, sizes adding up to recordSize
    // The header's headerSize bytes, the fixed part as the values above were
    // taken from it: what a writer compares the header with before it writes.
    std::vector<std::uint8_t> bytes;
};

// The bytes that the key fields take at the start of each record; 0 when
// the table has none.
inline std::size_t KeyBytes(const TableHeader& header)
{
    if (header.keyFieldCount == 0)
        return 0;
    const FieldLayout& last = header.fields[header.keyFieldCount - 1];
    return std::size_t {last.offset} + last.size;
}

// The field's name, bytes in the table's code page as stored, ending at the
// zero byte that ends it in the header.
inline const char* FieldName(const TableHeader& header, const FieldLayout& field)
{
    return reinterpret_cast<const char*>(header.bytes.data() + field.nameAt);
}

// Reads and validates the header into `header`, in the room that its bytes
// and fields took for the header read before: strict on the structure a
// reader relies on, silent about counts that a crash leaves stale. Throws
// Failure saying which check failed, leaving `header` good only for the next
// read.
void ReadTableHeader(const TableFile& file, TableHeader& header);

}  // namespace ordwell::engine
