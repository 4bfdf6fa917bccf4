/*
 * Maps block numbers to places in the table file, reads ranges of blocks with deciphering where
 * needed, and follows the chain of blocks. Read and View hide from their callers whether the table
 * is encrypted: a password key of 0 goes straight to the file, any other goes through 256-byte
 * pieces. FollowChain gets each block's links from its caller, has RecordsInBlock turn the fill
 * into a record count, and hands on only blocks that hold records. Damage found on the way ends in
 * a Failure.
 */
#include "engine/DataBlocks.h"

#include "engine/Crypt.h"
#include "engine/Failure.h"
#include "engine/TableFile.h"
#include "engine/TableHeader.h"
#include "format/ParadoxLayout.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

namespace ordwell::engine {
namespace {

constexpr std::uint32_t kBlockHeaderSize = paradox::block_header::kSize;

}  // namespace

// Counts a block cut short by the end of the file as a block: a header of 2048 bytes, blocks of
// 4096 and a file of 10000 give (7952 + 4095) / 4096 = 2. The file must be no shorter than its
// header.
DataBlocks::DataBlocks(const TableFile& file, const BlockLayout& layout)
    : file_(file), layout_(layout),
      count_((file.Length() - layout.headerSize + layout.blockSize - 1) / layout.blockSize)
{
}

DataBlocks::DataBlocks(const TableFile& file, const TableHeader& header)
    : DataBlocks(file, BlockLayout {header.headerSize, header.blockSize, header.passwordKey})
{
}

void DataBlocks::RefuseOutside(std::uint16_t block, std::uint32_t offset, std::uint32_t length) const
{
    throw Failure(OW_ERR_CORRUPT_FILE, "Block " + std::to_string(block) + " needs the file up to byte "
                                           + std::to_string(End(block, offset, length))
                                           + ", but the file ends at byte " + std::to_string(file_.Length()) + ".");
}

void DataBlocks::Read(std::uint16_t block, std::uint32_t offset, std::span<std::uint8_t> into,
                      ReadAhead ahead) const
{
    RequireInFile(block, offset, static_cast<std::uint32_t>(into.size()));
    if (layout_.passwordKey == 0) {
        file_.ReadAt(Start(block) + offset, into, ahead);
        return;
    }
    // Bytes change places within a piece, so each piece touched is read and deciphered whole, then
    // only the wanted part is copied. Offset 300 and 500 bytes take 212 bytes from position 44 of
    // piece 1, 256 from piece 2 and 32 from piece 3.
    std::size_t done = 0;
    while (done < into.size()) {
        const std::uint32_t at = offset + static_cast<std::uint32_t>(done);
        const unsigned index = at / kCryptPieceSize;
        CryptPiece piece {};
        file_.ReadAt(Start(block) + std::uint64_t {index} * kCryptPieceSize, piece, ahead);
        DecryptBlockPiece(piece, layout_.passwordKey, block, index);
        const std::size_t from = at % kCryptPieceSize;
        const std::size_t count = std::min(kCryptPieceSize - from, into.size() - done);
        std::copy_n(piece.begin() + from, count, into.begin() + done);
        done += count;
    }
}

// For a plain table the span comes from the file and `room` stays untouched; for an encrypted one
// it points into `room` and holds only until that is changed. The range check of the encrypted
// case is made in Read.
std::span<const std::uint8_t> DataBlocks::View(std::uint16_t block, std::uint32_t offset, std::uint32_t length,
                                               std::vector<std::uint8_t>& room, ReadAhead ahead) const
{
    if (layout_.passwordKey == 0) {
        RequireInFile(block, offset, length);
        return file_.View(Start(block) + offset, length, ahead);
    }
    room.resize(length);
    Read(block, offset, room, ahead);
    return room;
}

void FollowChain(const DataBlocks& blocks, const TableHeader& header,
                 FunctionRef<BlockLinks(std::uint16_t)> linksOf,
                 FunctionRef<void(const BlockRecords&)> visit)
{
    const std::uint64_t count = blocks.Count();
    // Block numbers have 16 bits, which bounds the map however long the file:
    // on the stack, and cleared only as far as the file has blocks.
    std::array<std::uint64_t, (std::numeric_limits<std::uint16_t>::max() + 1) / 64> visited;
    // With 100 blocks this clears 100 / 64 + 1 = 2 words, enough for numbers 0 to 127. The words
    // after them stay uninitialised.
    std::fill_n(visited.begin(), std::min<std::uint64_t>(count, std::numeric_limits<std::uint16_t>::max()) / 64 + 1,
                std::uint64_t {0});
    // Block 70 is bit 6 of word 1.
    const auto seen = [&](std::uint16_t block) { return (visited[block / 64] >> (block % 64) & 1) != 0; };

    std::uint16_t previous = 0;
    // Block number 0 ends the chain, so a first block of 0 means no visit at all.
    for (std::uint16_t block = header.firstBlock; block != 0;) {
        const auto refuse = [&](const std::string& why) {
            const std::string where = previous == 0 ? "The first block " + std::to_string(block)
                                                    : "Block " + std::to_string(previous) + " links to block "
                                                          + std::to_string(block) + ", which";
            throw Failure(OW_ERR_CORRUPT_FILE, where + why);
        };
        // Must come before the loop check, which would otherwise read words of the map that were
        // never cleared.
        if (block > count)
            refuse(" lies beyond the " + std::to_string(count) + " blocks in the file.");
        if (seen(block))
            refuse(" comes earlier in the chain: the chain loops.");
        // Marks each block once, so the walk takes at most as many steps as the file has blocks.
        visited[block / 64] |= std::uint64_t {1} << (block % 64);

        const BlockLinks links = linksOf(block);
        const std::optional<std::uint32_t> records = RecordsInBlock(links.fill, header.recordSize, header.blockSize);
        if (!records)
            throw Failure(OW_ERR_CORRUPT_FILE, "Block " + std::to_string(block) + " puts its last record at byte "
                                                   + std::to_string(links.fill) + ", which is not a multiple of "
                                                   + std::to_string(header.recordSize) + " from 0 to "
                                                   + std::to_string(header.blockSize - kBlockHeaderSize
                                                                    - header.recordSize)
                                                   + ".");
        // An empty block is not visited, but its link is still followed. The range check is needed
        // because the last block counted may be only partly in the file.
        if (*records > 0) {
            blocks.RequireInFile(block, kBlockHeaderSize, *records * header.recordSize);
            visit({block, kBlockHeaderSize, *records});
        }
        previous = block;
        block = links.next;
    }
}

// The fill is the offset of the last record, counted from the end of the block header; negative
// means no record. With records of 50 bytes, 0 gives one record, 100 gives three, and 120 gives
// nullopt as it falls inside a record. The record size must not be 0.
std::optional<std::uint32_t> RecordsInBlock(std::int16_t fill, std::uint32_t recordSize, std::uint32_t blockSize)
{
    if (fill < 0)
        return 0;
    const auto last = static_cast<std::uint32_t>(fill);
    // The last record must also end within the block; the sum is taken in 64 bits so that it
    // cannot wrap.
    if (last % recordSize != 0 || std::uint64_t {last} + recordSize > blockSize - kBlockHeaderSize)
        return std::nullopt;
    return last / recordSize + 1;
}

}  // namespace ordwell::engine
