/*
 * Derives key bytes by passing the password, salt and iteration count to nettle's PBKDF2 with
 * HMAC-SHA1. The text overload only views its characters as bytes and calls the span overload,
 * which checks the arguments and makes the output buffer.
 */
#include "engine/runtime/pbkdf2.h"

#include <nettle/pbkdf2.h>

#include "engine/runtime/exceptions.h"

namespace engine::Pbkdf2 {

std::vector<std::uint8_t> HmacSha1(std::span<const std::uint8_t> password,
                                   std::span<const std::uint8_t> salt, unsigned iterations,
                                   std::size_t length) {
  // Tested before the length, so zero iterations throw even when no bytes are asked for.
  if (iterations == 0) throw ArgumentOutOfRangeException("iterations", "Positive number required.");
  std::vector<std::uint8_t> out(length);
  if (length == 0) return out;
  // Never hand nettle a null pointer, even for an empty password or salt.
  static const std::uint8_t kNone = 0;
  pbkdf2_hmac_sha1(password.size(), password.empty() ? &kNone : password.data(), iterations,
                   salt.size(), salt.empty() ? &kNone : salt.data(), length, out.data());
  return out;
}

std::vector<std::uint8_t> HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                                   unsigned iterations, std::size_t length) {
  return HmacSha1(
      std::span(reinterpret_cast<const std::uint8_t*>(password.data()), password.size()), salt,
      iterations, length);
}

}  // namespace engine::Pbkdf2
