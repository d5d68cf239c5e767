/*
 * Turns text into a self-contained encrypted value and back. Both directions rebuild the key from
 * the password and the vector at the front of the value, so the password is the only thing a
 * caller must keep. Encrypt reports a missing argument by throwing, while TryDecrypt answers false
 * for input it cannot read.
 */
#include "foundation/serialization/des_encryption.h"

#include <cstdint>
#include <span>
#include <vector>

#include "engine/runtime/base64.h"
#include "engine/runtime/des.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/pbkdf2.h"
#include "engine/runtime/secure_random.h"
#include "engine/runtime/utf8.h"

namespace Quarn::Encryption {

namespace {

constexpr std::size_t kIvSize = engine::Des::kBlockSize;

std::vector<std::uint8_t> DeriveKey(std::string_view password, std::span<const std::uint8_t> iv) {
  return engine::Pbkdf2::HmacSha1(password, iv, DESEncryption::iterations, engine::Des::kKeySize);
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// The null check must come first, because building a string_view from a null pointer is undefined.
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
  // Inserting may move the storage that iv points into, so the key and cipher text are computed
  // before it. A 5-byte text pads to 8 bytes, giving 16 with the vector and 24 Base64 characters.
  value.insert(value.end(), cipher.begin(), cipher.end());
  return engine::Base64::Encode(std::span<const std::uint8_t>(value));
}

bool DESEncryption::TryDecrypt(std::string_view cipherText, std::string_view password,
                               std::string& plainText) {
  plainText.clear();
  if (cipherText.empty() || password.empty()) return false;
  std::optional<std::vector<std::uint8_t>> value = engine::Base64::TryDecode(cipherText);
  // At least one byte must follow the vector, which also keeps first and subspan within range.
  if (!value || value->size() <= kIvSize) return false;
  std::span<const std::uint8_t> all(*value);
  std::span<const std::uint8_t> iv = all.first(kIvSize);
  std::vector<std::uint8_t> key = DeriveKey(password, iv);
  std::optional<std::vector<std::uint8_t>> plain =
      engine::Des::TryDecryptCbc(key, iv, all.subspan(kIvSize));
  if (!plain) return false;
  // The mark is removed only once, at the start; a text of just those three bytes decrypts to an
  // empty string and still returns true.
  std::size_t skip = 0;
  if (plain->size() >= 3 && (*plain)[0] == 0xEF && (*plain)[1] == 0xBB && (*plain)[2] == 0xBF)
    skip = 3;  // a leading byte-order mark is dropped
  // The bytes as UTF-8 text; an ill-formed part becomes U+FFFD, as the run-time's decoder does.
  const auto text = std::span<const std::uint8_t>(*plain).subspan(skip);
  plainText = engine::Utf8Sanitize(
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  return true;
}

}  // namespace Quarn::Encryption
