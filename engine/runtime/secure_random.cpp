#include "engine/runtime/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/runtime/exceptions.h"

namespace engine::SecureRandom {

void Fill(std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    // getrandom may return fewer bytes than asked (large requests) or be interrupted.
    const ssize_t n = getrandom(buffer.data() + done, buffer.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw CryptographicException(std::string("The random source failed: ") +
                                   std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
}

std::vector<std::uint8_t> Bytes(std::size_t count) {
  std::vector<std::uint8_t> out(count);
  Fill(out);
  return out;
}

std::int64_t Range(std::int64_t minInclusive, std::int64_t maxExclusive) {
  if (minInclusive >= maxExclusive)
    throw ArgumentOutOfRangeException("minInclusive",
                                      "minInclusive must be less than maxExclusive.");
  const std::uint64_t span =
      static_cast<std::uint64_t>(maxExclusive) - static_cast<std::uint64_t>(minInclusive);
  // Reject draws from the incomplete last stretch of the 64-bit range so that every value in
  // [0, span) is equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t draw;
  do {
    Fill(std::span(reinterpret_cast<std::uint8_t*>(&draw), sizeof draw));
  } while (draw >= limit);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(minInclusive) + draw % span);
}

}  // namespace engine::SecureRandom
