#pragma once

#include "engine/TableFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace ordwell::engine {

struct TableHeader;

// The data blocks of an open table: bytes read from them are checked against
// the file's end and deciphered when the table is encrypted.
class DataBlocks {
public:
    DataBlocks(const TableFile& file, const TableHeader& header);

    // Blocks that at least begin inside the file; the last may be short.
    std::uint64_t Count() const { return count_; }
    // Throws Failure unless the bytes lie inside the file (for an encrypted
    // table: inside whole 256-byte pieces), block being 1 .. Count().
    void RequireInFile(std::uint16_t block, std::uint32_t offset, std::uint32_t length) const;
    void Read(std::uint16_t block, std::uint32_t offset, std::span<std::uint8_t> into,
              ReadAhead ahead = ReadAhead::Allowed) const;

private:
    std::uint64_t Start(std::uint16_t block) const;

    const TableFile& file_;
    const TableHeader& header_;
    std::uint64_t count_;
};

// The records of one block of the chain: they lie packed from `offset`
// inside the block, `count` of them, at least one.
struct BlockRecords {
    std::uint16_t block;
    std::uint32_t offset;
    std::uint32_t count;
};

// Walks the block chain from the first block, never trusting the header's
// counts, and hands each block that holds records to the visitor, in chain
// order, once its records are known to lie inside the file. Throws Failure on
// a block number out of range, a loop, a damaged block or records beyond the
// end of the file.
void ForEachBlockWithRecords(const DataBlocks& blocks, const TableHeader& header,
                             const std::function<void(const BlockRecords&)>& visit);

// Where the last record of the table in its default order lies.
struct RecordPlace {
    std::uint16_t block;
    std::uint32_t offset;  // inside the block
};

// Empty when no block of the chain holds a record. Throws as the walk does.
std::optional<RecordPlace> FindLastRecord(const DataBlocks& blocks, const TableHeader& header);

}  // namespace ordwell::engine
