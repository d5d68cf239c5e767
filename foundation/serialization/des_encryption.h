// Encrypts one text value with a caller's secret: a random 8-byte vector, then DES-CBC with
// PKCS #7 padding under a key derived by PBKDF2-HMAC-SHA1 from the secret with the vector as salt
// (10 iterations). The value is the Base64 text of the vector followed by the cipher text.
// There is no integrity check: a wrong secret is noticed only through the padding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Quarn::Encryption {

class IEncryption {
 public:
  virtual ~IEncryption() = default;
  virtual std::string Encrypt(std::string_view plainText, std::string_view secret) = 0;
  virtual bool TryDecrypt(std::string_view cipherText, std::string_view secret,
                          std::string& plainText) = 0;
};

class DESEncryption : public IEncryption {
 public:
  static constexpr unsigned iterations = 10;

  // Throws ArgumentNullException naming "password" for an empty secret.
  std::string Encrypt(std::string_view plainText, std::string_view password) override;
  // Throws ArgumentNullException naming "plainText" for a missing text.
  std::string Encrypt(const char* plainText, std::string_view password);
  // False with the empty text on any failure (not Base64, not whole blocks, bad padding).
  bool TryDecrypt(std::string_view cipherText, std::string_view password,
                  std::string& plainText) override;
};

}  // namespace Quarn::Encryption
