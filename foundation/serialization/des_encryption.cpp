#include "foundation/serialization/des_encryption.h"

#include <cstdint>
#include <span>
#include <vector>

#include "engine/runtime/base64.h"
#include "engine/runtime/des.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/pbkdf2.h"
#include "engine/runtime/secure_random.h"

namespace Quarn::Encryption {

namespace {

constexpr std::size_t kIvSize = engine::Des::kBlockSize;

std::vector<std::uint8_t> DeriveKey(std::string_view password, std::span<const std::uint8_t> iv) {
  return engine::Pbkdf2::HmacSha1(password, iv, DESEncryption::iterations, engine::Des::kKeySize);
}

// The bytes as UTF-8 text; a malformed sequence becomes U+FFFD, as the run-time's decoder does.
std::string DecodeUtf8(std::span<const std::uint8_t> b) {
  std::string out;
  out.reserve(b.size());
  std::size_t i = 0;
  while (i < b.size()) {
    std::uint8_t c = b[i];
    std::size_t len = c < 0x80                   ? 1
                      : (c >= 0xC2 && c <= 0xDF) ? 2
                      : (c & 0xF0) == 0xE0       ? 3
                      : (c >= 0xF0 && c <= 0xF4) ? 4
                                                 : 0;
    bool ok = len > 0 && i + len <= b.size();
    for (std::size_t k = 1; ok && k < len; ++k) ok = (b[i + k] & 0xC0) == 0x80;
    if (ok && len == 3) {
      std::uint8_t c1 = b[i + 1];
      ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);  // overlong, surrogate
    } else if (ok && len == 4) {
      std::uint8_t c1 = b[i + 1];
      ok = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);  // overlong, > U+10FFFF
    }
    if (!ok) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    out.append(reinterpret_cast<const char*>(&b[i]), len);
    i += len;
  }
  return out;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string DESEncryption::Encrypt(const char* plainText, std::string_view password) {
  if (!plainText) throw engine::ArgumentNullException("plainText");
  return Encrypt(std::string_view(plainText), password);
}

std::string DESEncryption::Encrypt(std::string_view plainText, std::string_view password) {
  if (password.empty()) throw engine::ArgumentNullException("password");
  std::vector<std::uint8_t> value = engine::SecureRandom::Bytes(kIvSize);
  std::span<const std::uint8_t> iv(value.data(), kIvSize);
  std::vector<std::uint8_t> key = DeriveKey(password, iv);
  std::vector<std::uint8_t> cipher = engine::Des::EncryptCbc(key, iv, Bytes(plainText));
  value.insert(value.end(), cipher.begin(), cipher.end());
  return engine::Base64::Encode(std::span<const std::uint8_t>(value));
}

bool DESEncryption::TryDecrypt(std::string_view cipherText, std::string_view password,
                               std::string& plainText) {
  plainText.clear();
  if (cipherText.empty() || password.empty()) return false;
  std::optional<std::vector<std::uint8_t>> value = engine::Base64::TryDecode(cipherText);
  if (!value || value->size() <= kIvSize) return false;
  std::span<const std::uint8_t> all(*value);
  std::span<const std::uint8_t> iv = all.first(kIvSize);
  std::vector<std::uint8_t> key = DeriveKey(password, iv);
  std::optional<std::vector<std::uint8_t>> plain =
      engine::Des::TryDecryptCbc(key, iv, all.subspan(kIvSize));
  if (!plain) return false;
  std::size_t skip = 0;
  if (plain->size() >= 3 && (*plain)[0] == 0xEF && (*plain)[1] == 0xBB && (*plain)[2] == 0xBF)
    skip = 3;  // a leading byte-order mark is dropped
  plainText = DecodeUtf8(std::span<const std::uint8_t>(*plain).subspan(skip));
  return true;
}

}  // namespace Quarn::Encryption
