/*
 * Puts a password-based DES text cipher through round trips, one fixed cipher text and input that
 * must be rejected. Encrypt returns Base64 whose first 8 decoded bytes are the vector, which also
 * salts the key, so TryDecrypt needs nothing but that text and the secret. TryDecrypt reports bad
 * input through its result and empties the output, while Encrypt throws when an argument is
 * missing.
 */
#include "foundation/serialization/des_encryption.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/base64.h"
#include "engine/runtime/exceptions.h"

namespace {

using Quarn::Encryption::DESEncryption;

TEST(DESEncryption, RoundTripsTextsOfEveryLength) {
  DESEncryption des;
  // The last text pads to 24 bytes; with the vector that makes 32 bytes, and Base64 turns 32 bytes
  // into 11 groups of 4, or 44 characters.
  const struct {
    std::string plain;
    std::size_t base64Length;  // Base64 of 8 vector bytes and the padded blocks
  } cases[] = {
      {"", 24},          // vector + one padding block = 16 bytes
      {"1234567", 24},   // 7 bytes: one block
      {"12345678", 32},  // 8 bytes: a whole block of padding follows
      {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8C\xB3", 44},  // 18 UTF-8 bytes
  };
  for (const auto& c : cases) {
    std::string cipher = des.Encrypt(c.plain, "secret");
    EXPECT_EQ(cipher.size(), c.base64Length) << c.plain;
    // Starts as junk so that the empty text passes only if TryDecrypt really writes its output.
    std::string plain = "junk";
    ASSERT_TRUE(des.TryDecrypt(cipher, "secret", plain)) << c.plain;
    EXPECT_EQ(plain, c.plain);
  }
}

// The stored format: vector 01..08, key = PBKDF2-HMAC-SHA1("secret", vector, 10 rounds, 8 bytes)
// (d7913c2bfdaf3c19 by python's hashlib), then DES-CBC of "Hello, stash!" by
// `openssl enc -des-cbc -K d7913c2bfdaf3c19 -iv 0102030405060708 -provider legacy`.
TEST(DESEncryption, ReadsAValueMadeByIndependentTools) {
  DESEncryption des;
  std::string plain;
  // Round trips would still pass if both directions changed together; this fixed text fails as
  // soon as stored values become unreadable. It decodes to 24 bytes: the vector and two blocks, 13
  // bytes of text plus 3 of padding.
  ASSERT_TRUE(des.TryDecrypt("AQIDBAUGBwgGHiYcccniR0SOVQBfoY8Y", "secret", plain));
  EXPECT_EQ(plain, "Hello, stash!");
}

TEST(DESEncryption, EachEncryptionTakesAFreshVector) {
  DESEncryption des;
  std::string a = des.Encrypt("same text", "secret");
  std::string b = des.Encrypt("same text", "secret");
  EXPECT_NE(a, b);
  auto bytesA = engine::Base64::Decode(a);
  auto bytesB = engine::Base64::Decode(b);
  EXPECT_NE(std::vector<std::uint8_t>(bytesA.begin(), bytesA.begin() + 8),
            std::vector<std::uint8_t>(bytesB.begin(), bytesB.begin() + 8));
  std::string plain;
  EXPECT_TRUE(des.TryDecrypt(b, "secret", plain));
  EXPECT_EQ(plain, "same text");
}

TEST(DESEncryption, FailuresGiveFalseAndTheEmptyText) {
  DESEncryption des;
  std::string good = des.Encrypt("a value long enough for two blocks", "secret");
  // Twelve bytes are the vector and half a block. The decoded bytes stay alive until Encode
  // returns because the span is built inside its argument.
  std::string cut12 = engine::Base64::Encode(
      std::span<const std::uint8_t>(engine::Base64::Decode(good).data(), 12));
  const struct {
    const char* name;
    std::string cipher;
    std::string secret;
  } cases[] = {
      {"empty cipher text", "", "secret"},
      {"empty secret", good, ""},
      {"not Base64", "not base64!", "secret"},
      {"cut to 12 bytes", cut12, "secret"},
      {"vector only", engine::Base64::Encode(std::string("12345678")), "secret"},
  };
  for (const auto& c : cases) {
    std::string plain = "junk";
    EXPECT_FALSE(des.TryDecrypt(c.cipher, c.secret, plain)) << c.name;
    EXPECT_EQ(plain, "") << c.name;
  }
}

TEST(DESEncryption, AWrongSecretAlmostNeverDecrypts) {
  DESEncryption des;
  int accepted = 0;
  // Each pass gets a new vector and so another key, which makes these 64 separate trials.
  for (int i = 0; i < 64; ++i) {
    std::string plain;
    if (des.TryDecrypt(des.Encrypt("42", "right"), "wrong", plain)) {
      ++accepted;
      // A true result does not prove that the secret was right; here it only means that the
      // garbage ended in valid padding.
      EXPECT_NE(plain, "42");
    }
  }
  // 64 trials at 1 in 256 give 0.25 acceptances on average, so 4 leaves ample room for chance.
  EXPECT_LE(accepted, 4);  // one in 256 on average passes the padding check
}

TEST(DESEncryption, RefusesAMissingTextOrSecret) {
  DESEncryption des;
  try {
    des.Encrypt(static_cast<const char*>(nullptr), "secret");
    FAIL() << "no exception";
  } catch (const engine::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "plainText");
  }
  try {
    // An empty secret counts as missing, whereas an empty text is encrypted normally.
    des.Encrypt("text", "");
    FAIL() << "no exception";
  } catch (const engine::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "password");
  }
}

}  // namespace
