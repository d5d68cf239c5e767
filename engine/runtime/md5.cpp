/*
 * Computes MD5 digests with Nettle, one whole input per call, and spells them in hexadecimal; the
 * text overloads pass their bytes to the span form of Hash.
 */
#include "engine/runtime/md5.h"

#include <nettle/md5.h>

namespace engine::Md5 {

Digest Hash(std::span<const std::uint8_t> bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  // An empty span may hold a null pointer, so md5_update is skipped; the result is then the digest
  // of zero bytes.
  if (!bytes.empty()) md5_update(&ctx, bytes.size(), bytes.data());
  Digest digest;
  md5_digest(&ctx, digest.size(), digest.data());
  return digest;
}

Digest Hash(std::string_view text) {
  return Hash(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string HexString(const Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(digest.size() * 2);
  for (std::uint8_t b : digest) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0F]);
  }
  return out;
}

std::string HashHex(std::span<const std::uint8_t> bytes) {
  return HexString(Hash(bytes));
}
std::string HashHex(std::string_view text) {
  return HexString(Hash(text));
}

}  // namespace engine::Md5
