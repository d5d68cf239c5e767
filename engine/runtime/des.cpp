/*
 * Wraps nettle's DES block functions in its CBC helpers and does the padding itself. Encryption
 * checks the sizes, pads a copy of the input and encrypts that copy in place; decryption checks,
 * decrypts into a new buffer, then tests and strips the padding. The throwing decryption runs the
 * optional one and turns an empty result into an exception. No state outlives a call.
 */
#include "engine/runtime/des.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <algorithm>
#include <array>

#include "engine/runtime/exceptions.h"

namespace engine::Des {

namespace {

// Nettle gets bare pointers and assumes its own sizes, so a mismatch must stop the build.
static_assert(DES_BLOCK_SIZE == kBlockSize && DES_KEY_SIZE == kKeySize);

// Must run before the key or vector is used: the key setup reads eight bytes through a bare
// pointer, and the vector is copied into a fixed eight-byte array.
void CheckSizes(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
  if (key.size() != kKeySize)
    throw ArgumentException("Specified key is not a valid size for this algorithm.", "key");
  if (iv.size() != kBlockSize)
    throw ArgumentException(
        "Specified initialization vector (IV) does not match the block size "
        "for this algorithm.",
        "iv");
}

// The block functions with the exact signature the CBC helpers call through.
void EncryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst,
                   const std::uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DecryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst,
                   const std::uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

des_ctx MakeContext(std::span<const std::uint8_t> key) {
  des_ctx ctx;
  // The result only tells whether the key is one of the weak keys; nettle builds the key
  // schedule either way (ignoring parity), and a weak key must still work here.
  (void)des_set_key(&ctx, key.data());
  return ctx;
}

}  // namespace

std::vector<std::uint8_t> EncryptCbc(std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> iv,
                                     std::span<const std::uint8_t> plain) {
  CheckSizes(key, iv);
  // Ranges from 1 to 8, never 0: 5 plain bytes get 3 bytes of value 3, while 8 bytes or none get 8
  // of value 8. The last byte therefore always tells how much to remove.
  const std::size_t pad = kBlockSize - plain.size() % kBlockSize;
  std::vector<std::uint8_t> buffer(plain.begin(), plain.end());
  buffer.insert(buffer.end(), pad, static_cast<std::uint8_t>(pad));
  des_ctx ctx = MakeContext(key);
  // The CBC helper overwrites its vector with the last cipher block as it goes, so it works on a
  // copy and the caller's vector stays unchanged.
  std::array<std::uint8_t, kBlockSize> chain;
  std::copy(iv.begin(), iv.end(), chain.begin());
  cbc_encrypt(&ctx, &EncryptBlocks, kBlockSize, chain.data(), buffer.size(), buffer.data(),
              buffer.data());
  return buffer;
}

std::optional<std::vector<std::uint8_t>> TryDecryptCbc(std::span<const std::uint8_t> key,
                                                       std::span<const std::uint8_t> iv,
                                                       std::span<const std::uint8_t> cipher) {
  CheckSizes(key, iv);
  // Also guarantees at least one whole block below, which reading the last byte and looking back
  // up to 8 bytes rely on.
  if (cipher.empty() || cipher.size() % kBlockSize != 0) return std::nullopt;
  std::vector<std::uint8_t> buffer(cipher.size());
  des_ctx ctx = MakeContext(key);
  std::array<std::uint8_t, kBlockSize> chain;
  std::copy(iv.begin(), iv.end(), chain.begin());
  cbc_decrypt(&ctx, &DecryptBlocks, kBlockSize, chain.data(), cipher.size(), buffer.data(),
              cipher.data());
  const std::size_t pad = buffer.back();
  // This bound keeps the scan below inside the buffer. With 16 decrypted bytes ending in 3, 3, 3,
  // the result is the first 13.
  if (pad == 0 || pad > kBlockSize) return std::nullopt;
  if (!std::all_of(buffer.end() - static_cast<std::ptrdiff_t>(pad), buffer.end(),
                   [pad](std::uint8_t b) { return b == pad; }))
    return std::nullopt;
  buffer.resize(buffer.size() - pad);
  return buffer;
}

std::vector<std::uint8_t> DecryptCbc(std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> iv,
                                     std::span<const std::uint8_t> cipher) {
  std::optional<std::vector<std::uint8_t>> plain = TryDecryptCbc(key, iv, cipher);
  if (!plain) {
    // The empty optional carries no reason, so the size test is repeated to choose the message.
    if (cipher.empty() || cipher.size() % kBlockSize != 0)
      throw CryptographicException("The input data is not a complete block.");
    throw CryptographicException("Padding is invalid and cannot be removed.");
  }
  return std::move(*plain);
}

}  // namespace engine::Des
