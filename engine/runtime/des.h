// DES (FIPS 46-3) in CBC mode with PKCS #7 padding to 8-byte blocks. Kept for reading and writing
// values in the program's established format; it gives no integrity check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine::Des {

inline constexpr std::size_t kBlockSize = 8;
inline constexpr std::size_t kKeySize = 8;

// Every 8-byte key is accepted; the low bit of each byte (parity) is ignored, and the few weak
// keys work like any other. A key or vector of another size throws ArgumentException.

// The padded cipher text: floor(n / 8) + 1 blocks for n plain bytes (a whole block of padding
// when n is a multiple of 8).
std::vector<std::uint8_t> EncryptCbc(std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> iv,
                                     std::span<const std::uint8_t> plain);

// The plain bytes with the padding removed; nothing when the cipher text is empty or not a
// whole number of blocks, or its padding does not check out (the usual sign of a wrong key).
std::optional<std::vector<std::uint8_t>> TryDecryptCbc(std::span<const std::uint8_t> key,
                                                       std::span<const std::uint8_t> iv,
                                                       std::span<const std::uint8_t> cipher);
// As TryDecryptCbc; throws CryptographicException where it gives nothing.
std::vector<std::uint8_t> DecryptCbc(std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> iv,
                                     std::span<const std::uint8_t> cipher);

}  // namespace engine::Des
