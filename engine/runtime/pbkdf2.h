// PBKDF2 key derivation (RFC 2898) with HMAC-SHA1 as the pseudo-random function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine::Pbkdf2 {

// `length` bytes derived from the password and salt. Throws ArgumentOutOfRangeException when
// `iterations` is 0.
std::vector<std::uint8_t> HmacSha1(std::span<const std::uint8_t> password,
                                   std::span<const std::uint8_t> salt, unsigned iterations,
                                   std::size_t length);
// The password text's bytes as they are (UTF-8 for the program's texts).
std::vector<std::uint8_t> HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                                   unsigned iterations, std::size_t length);

}  // namespace engine::Pbkdf2
