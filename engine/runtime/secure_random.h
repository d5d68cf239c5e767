// Random numbers from the operating system's cryptographically secure source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::SecureRandom {

// Fills the buffer; throws CryptographicException when the source fails.
void Fill(std::span<std::uint8_t> buffer);
std::vector<std::uint8_t> Bytes(std::size_t count);

// A uniformly distributed integer from `minInclusive` up to, not including, `maxExclusive`
// (without modulo bias). Throws ArgumentOutOfRangeException when the range is empty.
std::int64_t Range(std::int64_t minInclusive, std::int64_t maxExclusive);

}  // namespace engine::SecureRandom
