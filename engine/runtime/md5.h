// MD5 digests (RFC 1321). For naming and checking data, not for security.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine::Md5 {

using Digest = std::array<std::uint8_t, 16>;

Digest Hash(std::span<const std::uint8_t> bytes);
// The digest of the text's bytes as they are (UTF-8 for the program's texts).
Digest Hash(std::string_view text);

// The digest as 32 lower-case hexadecimal digits, two per byte in digest order.
std::string HexString(const Digest& digest);
std::string HashHex(std::span<const std::uint8_t> bytes);
std::string HashHex(std::string_view text);

}  // namespace engine::Md5
