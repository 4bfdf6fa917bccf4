#pragma once

#include "engine/Crypt.h"
#include "engine/FunctionRef.h"
#include "engine/TableFile.h"
#include "format/ParadoxLayout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ordwell::engine {

struct TableHeader;

// Where the blocks of a Paradox file lie and how they are enciphered: the
// data blocks of a table, the blocks of its primary index.
struct BlockLayout {
    std::uint16_t headerSize;  // <= the file's length
    std::uint32_t blockSize;   // 1 KiB .. 32 KiB
    std::uint32_t passwordKey;  // 0: not encrypted
};

// The blocks of an open file: bytes read from them are checked against the
// file's end and deciphered when the file is encrypted.
class DataBlocks {
public:
    DataBlocks(const TableFile& file, const BlockLayout& layout);
    DataBlocks(const TableFile& file, const TableHeader& header);

    // Blocks that at least begin inside the file; the last may be short.
    std::uint64_t Count() const { return count_; }
    // Whether the bytes lie inside the file (for an encrypted file: inside
    // whole 256-byte pieces), block being 1 .. Count().
    bool InFile(std::uint16_t block, std::uint32_t offset, std::uint32_t length) const
    {
        return End(block, offset, length) <= file_.Length();
    }
    // Throws Failure unless they do.
    void RequireInFile(std::uint16_t block, std::uint32_t offset, std::uint32_t length) const
    {
        if (!InFile(block, offset, length))
            RefuseOutside(block, offset, length);
    }
    void Read(std::uint16_t block, std::uint32_t offset, std::span<std::uint8_t> into,
              ReadAhead ahead = ReadAhead::Allowed) const;
    // The same bytes, not copied where that is not needed: where they lie in
    // the file's read window, valid until its next read, or when the file is
    // encrypted deciphered into `room`.
    std::span<const std::uint8_t> View(std::uint16_t block, std::uint32_t offset, std::uint32_t length,
                                       std::vector<std::uint8_t>& room, ReadAhead ahead = ReadAhead::Allowed) const;
    // Where the block begins in the file.
    std::uint64_t Start(std::uint16_t block) const
    {
        return layout_.headerSize + std::uint64_t {block - 1u} * layout_.blockSize;
    }
    const TableFile& File() const { return file_; }
    const BlockLayout& Layout() const { return layout_; }

private:
    // Where the bytes end in the file, whole pieces for an encrypted file.
    std::uint64_t End(std::uint16_t block, std::uint32_t offset, std::uint32_t length) const
    {
        std::uint64_t end = offset + std::uint64_t {length};
        if (layout_.passwordKey != 0)
            end = (end + kCryptPieceSize - 1) / kCryptPieceSize * kCryptPieceSize;
        return Start(block) + end;
    }
    [[noreturn]] void RefuseOutside(std::uint16_t block, std::uint32_t offset, std::uint32_t length) const;

    const TableFile& file_;
    BlockLayout layout_;
    std::uint64_t count_;
};

// How many records (or entries, of at least one byte each) a block holds
// whose header puts the last of them at `fill`: none for a negative fill;
// nothing when the fill is not a multiple of the record size that leaves the
// last record inside the block.
std::optional<std::uint32_t> RecordsInBlock(std::int16_t fill, std::uint32_t recordSize, std::uint32_t blockSize);

// The records of one block of the chain: they lie packed from `offset`
// inside the block, `count` of them, at least one.
struct BlockRecords {
    std::uint16_t block;
    std::uint32_t offset;
    std::uint32_t count;
};

// What a block's header says: where the chain goes on and where its last
// record lies.
struct BlockLinks {
    std::uint16_t next;
    std::int16_t fill;  // offset of the last record from the records' start; negative: none
};

// The links of a block whose header's bytes, deciphered, begin `bytes`: the
// one place that decodes them.
inline BlockLinks LinksIn(std::span<const std::uint8_t> bytes)
{
    return {paradox::ReadU16(bytes, paradox::block_header::kNext),
            paradox::ReadS16(bytes, paradox::block_header::kLastRecord)};
}

// Walks the block chain from the first block, never trusting the header's
// counts, and hands each block that holds records to the visitor, in chain
// order, once its records are known to lie inside the file. Every block
// header is taken from `linksOf`, which is called only for a block inside
// the file whose header the walk has not seen yet and throws as
// DataBlocks::Read does where the header does not lie in the file. Throws
// Failure on a block number out of range, a loop, a damaged block or records
// beyond the end of the file.
void FollowChain(const DataBlocks& blocks, const TableHeader& header,
                 FunctionRef<BlockLinks(std::uint16_t)> linksOf,
                 FunctionRef<void(const BlockRecords&)> visit);

// The blocks of the chain that hold records, in chain order: the last holds
// the last record of the table in its default order. Taken in the same walk,
// while the block is at hand, the first `keyBytes` of each block's first
// record, as long as they fit into kKeptFirstKeys bytes.
struct Chain {
    std::vector<BlockRecords> blocks;
    std::vector<std::uint8_t> firstKeys;  // keyBytes for each of the first blocks

    // Empty for the next walk, in the room the last one took.
    void Clear()
    {
        blocks.clear();
        firstKeys.clear();
    }
};

inline constexpr std::size_t kKeptFirstKeys = 1 << 20;

}  // namespace ordwell::engine
