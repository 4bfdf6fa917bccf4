// Makes seeds that no real table at hand gives the fuzz target: a large
// encrypted table whose chain jumps, which the engine reads in one pass over
// the file for the highest value. It is a real unencrypted keyed table whose
// auto-increment field leads the key, with its first block moved to the end
// of the file, so that the chain runs from there back to the second, and
// every block enciphered with the target's password.
//
// engine_fuzz_seed TABLE INDEX OUT writes OUT.db, that table made unkeyed, so
// that the highest value of the field is read over the chain, not taken from
// the last record, and OUT.pair, the keyed table and after the marker its
// index.

#include "engine/Crypt.h"
#include "format/ParadoxLayout.h"
#include "tests/engine/fuzz/FuzzInput.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ordwell;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts)
{
    std::ofstream out(path, std::ios::binary);
    for (std::span<const std::uint8_t> part : parts)
        out.write(reinterpret_cast<const char*>(part.data()), static_cast<std::streamsize>(part.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

Bytes EncryptedWithJump(Bytes table, bool keyed)
{
    using namespace paradox;
    if (!keyed) {
        table[fixed_header::kFileType] = kUnkeyedTable;
        PutU16(table, fixed_header::kKeyFieldCount, 0);
    }
    const std::size_t headerSize = ReadU16(table, fixed_header::kHeaderSize);
    const std::size_t blockSize = std::size_t {table[fixed_header::kBlockSizeCode]} * kBlockSizeUnit;
    const auto blockAt = [&](std::size_t block) { return headerSize + (block - 1) * blockSize; };
    const std::uint16_t first = ReadU16(table, fixed_header::kFirstBlock);
    const std::uint16_t second = ReadU16(table, blockAt(first) + block_header::kNext);
    if (first == 0 || second == 0 || (table.size() - headerSize) % blockSize != 0)
        throw std::runtime_error("the table needs two blocks at least, and whole ones");

    const auto moved = static_cast<std::uint16_t>((table.size() - headerSize) / blockSize + 1);
    table.insert(table.end(), table.begin() + static_cast<std::ptrdiff_t>(blockAt(first)),
                 table.begin() + static_cast<std::ptrdiff_t>(blockAt(first) + blockSize));
    PutU16(table, fixed_header::kFirstBlock, moved);
    PutU16(table, blockAt(second) + block_header::kPrevious, moved);

    const std::uint32_t key = engine::PasswordChecksum(
        {reinterpret_cast<const std::uint8_t*>(fuzz::kPassword.data()), fuzz::kPassword.size()});
    PutU32(table,
           table[fixed_header::kVersion] < kFirstExtendedVersion ? fixed_header::kOldPasswordKey
                                                                  : extension_header::kPasswordKey,
           key);
    for (std::uint16_t block = 1; block <= moved; ++block) {
        for (unsigned index = 0; index < blockSize / engine::kCryptPieceSize; ++index) {
            const auto at = table.begin() + static_cast<std::ptrdiff_t>(blockAt(block) + index * engine::kCryptPieceSize);
            engine::CryptPiece piece {};
            std::copy_n(at, piece.size(), piece.begin());
            engine::EncryptBlockPiece(piece, key, block, index);
            std::copy(piece.begin(), piece.end(), at);
        }
    }
    return table;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TABLE INDEX OUT\n", argv[0]);
        return 2;
    }
    try {
        const Bytes table = ReadFile(argv[1]);
        const Bytes index = ReadFile(argv[2]);
        const std::string out = argv[3];
        const std::span<const std::uint8_t> marker(reinterpret_cast<const std::uint8_t*>(fuzz::kIndexMarker.data()),
                                                   fuzz::kIndexMarker.size());
        WriteFile(out + ".db", {EncryptedWithJump(table, false)});
        WriteFile(out + ".pair", {EncryptedWithJump(table, true), marker, index});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
