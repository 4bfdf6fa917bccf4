#pragma once

#include "format/ParadoxLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The scrambling of password-protected tables: data blocks are enciphered in
// 256-byte pieces, and the header stores a checksum of the master password.
namespace ordwell::engine {

inline constexpr std::size_t kCryptPieceSize = 256;
using CryptPiece = std::array<std::uint8_t, kCryptPieceSize>;

using paradox::kMaxPasswordLength;

// The key a table protected by this password stores; the password has 1 to
// kMaxPasswordLength bytes.
std::uint32_t PasswordChecksum(std::span<const std::uint8_t> password);

// Deciphers piece `index` (counted from the block's start) of the data block
// numbered `block`, in place. Only the low 16 bits of the key take part.
void DecryptBlockPiece(CryptPiece& piece, std::uint32_t key, std::uint16_t block, unsigned index);

}  // namespace ordwell::engine
