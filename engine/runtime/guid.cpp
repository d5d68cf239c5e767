#include "engine/runtime/guid.h"

#include <pthread.h>
#include <uuid/uuid.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <span>

#include "engine/runtime/exceptions.h"
#include "engine/runtime/secure_random.h"

namespace engine {

namespace {

// The operating system's randomness, drawn a few kilobytes at a time, so that a new GUID costs
// no system call. A forked child starts with an empty buffer: it never repeats its parent's.
class RandomPool {
 public:
  static RandomPool& Instance() {
    static RandomPool* pool = [] {
      auto* p = new RandomPool();
      pthread_atfork([] { Instance().mutex_.lock(); }, [] { Instance().mutex_.unlock(); },
                     [] {
                       Instance().used_ = kSize;
                       Instance().mutex_.unlock();
                     });
      return p;
    }();
    return *pool;
  }

  void Take(std::span<std::uint8_t> out) {
    std::lock_guard lock(mutex_);
    if (used_ + out.size() > kSize) {
      SecureRandom::Fill(buffer_);
      used_ = 0;
    }
    std::memcpy(out.data(), buffer_.data() + used_, out.size());
    // Bytes handed out are wiped, so they cannot be handed out twice.
    std::memset(buffer_.data() + used_, 0, out.size());
    used_ += out.size();
  }

 private:
  static constexpr std::size_t kSize = 4096;
  std::mutex mutex_;
  std::array<std::uint8_t, kSize> buffer_{};
  std::size_t used_ = kSize;
};

std::atomic<std::uint64_t> gNewGuidCount{0};

}  // namespace

std::uint64_t Guid::NewGuidCount() {
  return gNewGuidCount.load(std::memory_order_relaxed);
}

Guid Guid::NewGuid() {
  gNewGuidCount.fetch_add(1, std::memory_order_relaxed);
  Bytes bytes;
  RandomPool::Instance().Take(bytes);
  bytes[6] = static_cast<std::uint8_t>(0x40 | (bytes[6] & 0x0F));  // version 4
  bytes[8] = static_cast<std::uint8_t>(0x80 | (bytes[8] & 0x3F));  // variant 1
  return Guid(bytes);
}

std::optional<Guid> Guid::TryParse(std::string_view text) {
  // uuid_parse reads a NUL-terminated text of exactly 36 characters; the copy keeps a text with
  // an embedded NUL or trailing characters from being read short.
  if (text.size() != 36) return std::nullopt;
  std::string copy(text);
  uuid_t raw;
  if (uuid_parse(copy.c_str(), raw) != 0) return std::nullopt;
  Bytes bytes;
  std::memcpy(bytes.data(), raw, bytes.size());
  return Guid(bytes);
}

bool Guid::TryParse(std::string_view text, Guid& result) {
  std::optional<Guid> g = TryParse(text);
  if (!g) return false;
  result = *g;
  return true;
}

Guid Guid::Parse(std::string_view text) {
  std::optional<Guid> g = TryParse(text);
  if (!g)
    throw FormatException(
        "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).");
  return *g;
}

std::string Guid::ToString() const {
  uuid_t raw;
  std::memcpy(raw, bytes_.data(), bytes_.size());
  char text[37];
  uuid_unparse_lower(raw, text);
  return std::string(text, 36);
}

}  // namespace engine
