/*
 * Connects nettle's Ed25519 functions to fixed-size arrays and Base64 text. A secret seed comes
 * from secure random bytes or from text, the public key is computed from it, and signing needs
 * only the seed. The three text readers share one template that differs only in the expected
 * length.
 */
#include "engine/runtime/ed25519.h"

#include <algorithm>

#include <nettle/eddsa.h>

#include "engine/runtime/base64.h"
#include "engine/runtime/secure_random.h"

namespace engine::Ed25519 {
namespace {

// The length is checked after decoding, so valid Base64 of 31 or 33 bytes gives nothing for a
// 32-byte key.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> FromText(std::string_view text) {
  const auto bytes = Base64::TryDecode(text);
  if (!bytes || bytes->size() != N) return std::nullopt;
  std::array<std::uint8_t, N> out{};
  std::copy(bytes->begin(), bytes->end(), out.begin());
  return out;
}

const std::uint8_t* Bytes(std::string_view message) {
  return reinterpret_cast<const std::uint8_t*>(message.data());
}

}  // namespace

// The arrays are passed as bare pointers, so their sizes must equal nettle's.
static_assert(kKeySize == ED25519_KEY_SIZE && kSignatureSize == ED25519_SIGNATURE_SIZE);

SecretKey NewSecretKey() {
  SecretKey secret{};
  SecureRandom::Fill(secret);
  return secret;
}

PublicKey PublicKeyOf(const SecretKey& secret) {
  PublicKey key{};
  ed25519_sha512_public_key(key.data(), secret.data());
  return key;
}

// Nettle's signing call takes both keys; deriving the public one here on each call means the pair
// cannot mismatch.
Signature Sign(const SecretKey& secret, std::string_view message) {
  const PublicKey key = PublicKeyOf(secret);
  Signature signature{};
  ed25519_sha512_sign(key.data(), secret.data(), message.size(), Bytes(message), signature.data());
  return signature;
}

bool Verify(const PublicKey& key, std::string_view message, const Signature& signature) {
  return ed25519_sha512_verify(key.data(), message.size(), Bytes(message), signature.data()) != 0;
}

std::string ToText(std::span<const std::uint8_t> bytes) {
  return Base64::Encode(bytes);
}

std::optional<PublicKey> PublicKeyFromText(std::string_view text) {
  return FromText<kKeySize>(text);
}

// Secret and public keys are the same array type, so the compiler does not notice when one is
// passed for the other.
std::optional<SecretKey> SecretKeyFromText(std::string_view text) {
  return FromText<kKeySize>(text);
}

std::optional<Signature> SignatureFromText(std::string_view text) {
  return FromText<kSignatureSize>(text);
}

}  // namespace engine::Ed25519
