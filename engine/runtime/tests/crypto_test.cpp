#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/runtime/base64.h"
#include "engine/runtime/des.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/md5.h"
#include "engine/runtime/pbkdf2.h"
#include "engine/runtime/secure_random.h"

namespace engine {
namespace {

using ByteVec = std::vector<std::uint8_t>;

ByteVec FromHex(std::string_view hex) {
  ByteVec out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

std::string ToHex(const ByteVec& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0F]);
  }
  return out;
}

ByteVec Text(std::string_view s) {
  return ByteVec(s.begin(), s.end());
}

// ---- MD5 ---------------------------------------------------------------------------------------

TEST(Md5Test, Rfc1321TestSuite) {
  const struct {
    const char* input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Md5::HashHex(std::string_view(c.input)), c.digest) << c.input;
    EXPECT_EQ(Md5::HashHex(Text(c.input)), c.digest) << c.input;
  }
}

TEST(Md5Test, HashesUtf8BytesOfText) {
  // "é" is the two bytes c3 a9; the digest is of those bytes (checked with md5sum).
  EXPECT_EQ(Md5::HashHex(std::string_view("\xc3\xa9")), Md5::HashHex(ByteVec{0xc3, 0xa9}));
  EXPECT_NE(Md5::HashHex(std::string_view("\xc3\xa9")), Md5::HashHex(ByteVec{0xe9}));
}

// ---- PBKDF2-HMAC-SHA1 --------------------------------------------------------------------------

TEST(Pbkdf2Test, Rfc6070Vectors) {
  const struct {
    std::string password;
    std::string salt;
    unsigned iterations;
    std::size_t length;
    const char* derived;
  } cases[] = {
      {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
      {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
       "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToHex(Pbkdf2::HmacSha1(c.password, Text(c.salt), c.iterations, c.length)), c.derived)
        << c.password << " / " << c.iterations;
  }
}

TEST(Pbkdf2Test, ShortKeyIsPrefixAndZeroIterationsRefused) {
  const ByteVec salt = Text("salt");
  EXPECT_EQ(ToHex(Pbkdf2::HmacSha1("password", salt, 1, 8)), "0c60c80f961f0e71");
  EXPECT_EQ(Pbkdf2::HmacSha1("", ByteVec{}, 1, 8).size(), 8u);
  EXPECT_THROW(Pbkdf2::HmacSha1("password", salt, 0, 8), ArgumentOutOfRangeException);
}

// ---- DES-CBC -----------------------------------------------------------------------------------

// Vectors: the first is the CBC example of FIPS 81 (its three blocks) followed by the full
// padding block; every cipher text was computed with
//   printf '<plain>' | openssl enc -des-cbc -K <key> -iv <iv> -provider legacy -provider default
// (OpenSSL 3.0.19).
struct DesVector {
  const char* key;
  const char* iv;
  std::string plain;
  const char* cipher;
};

const DesVector kDesVectors[] = {
    {"0123456789abcdef", "1234567890abcdef", "Now is the time for all ",
     "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f662c16a27e4fcf277"},
    {"0123456789abcdef", "1234567890abcdef", "abc", "818ec43929ad3f5c"},
    {"0123456789abcdef", "1234567890abcdef", "", "c21106448c1e13c5"},
    // Weak keys: still usable.
    {"0101010101010101", "0000000000000000", "weak key text", "a51dd104a060c08c4cc34fee44a1878f"},
    {"fefefefefefefefe", "0102030405060708", "weak key text", "82d560c755b09eac0f58bd114e1d5236"},
};

TEST(DesTest, CbcKnownAnswers) {
  for (const DesVector& v : kDesVectors) {
    const ByteVec key = FromHex(v.key), iv = FromHex(v.iv);
    EXPECT_EQ(ToHex(Des::EncryptCbc(key, iv, Text(v.plain))), v.cipher) << v.plain;
    EXPECT_EQ(Des::DecryptCbc(key, iv, FromHex(v.cipher)), Text(v.plain)) << v.plain;
  }
}

TEST(DesTest, PaddingLengths) {
  const ByteVec key = FromHex("133457799bbcdff1"), iv = FromHex("0001020304050607");
  for (std::size_t n = 0; n <= 17; ++n) {
    const ByteVec plain(n, 0x5a);
    const ByteVec cipher = Des::EncryptCbc(key, iv, plain);
    // A multiple of 8 gets a whole block of padding.
    EXPECT_EQ(cipher.size(), (n / 8 + 1) * 8) << n;
    EXPECT_EQ(Des::DecryptCbc(key, iv, cipher), plain) << n;
  }
}

TEST(DesTest, ParityBitsAreIgnored) {
  const ByteVec iv = FromHex("1234567890abcdef");
  // Same key with every low (parity) bit flipped.
  EXPECT_EQ(Des::EncryptCbc(FromHex("0123456789abcdef"), iv, Text("abc")),
            Des::EncryptCbc(FromHex("0022446688aaccee"), iv, Text("abc")));
}

TEST(DesTest, BadCipherTextFailsWithoutCrash) {
  const ByteVec key = FromHex("0123456789abcdef"), iv = FromHex("1234567890abcdef");
  const ByteVec good = FromHex("e5c7cdde872bf27c43e934008c389c0f683788499a7c05f662c16a27e4fcf277");
  EXPECT_FALSE(Des::TryDecryptCbc(key, iv, ByteVec{}));
  EXPECT_FALSE(Des::TryDecryptCbc(key, iv, ByteVec(good.begin(), good.end() - 1)));
  EXPECT_THROW(Des::DecryptCbc(key, iv, ByteVec(7, 1)), CryptographicException);
  // The last block decrypts to its padding only under the right key: the FIPS 81 blocks alone
  // end in "all " and so fail the check.
  EXPECT_FALSE(Des::TryDecryptCbc(key, iv, ByteVec(good.begin(), good.end() - 8)));
  EXPECT_THROW(Des::DecryptCbc(key, iv, ByteVec(good.begin(), good.end() - 8)),
               CryptographicException);

  // Wrong keys: most fail the padding check; the rest give garbage of a sane length.
  int failures = 0;
  for (int i = 0; i < 200; ++i) {
    const ByteVec wrong = SecureRandom::Bytes(8);
    auto plain = Des::TryDecryptCbc(wrong, iv, good);
    if (!plain)
      ++failures;
    else
      EXPECT_LT(plain->size(), good.size());
  }
  EXPECT_GT(failures, 180);

  EXPECT_THROW(Des::EncryptCbc(ByteVec(7, 0), iv, Text("x")), ArgumentException);
  EXPECT_THROW(Des::EncryptCbc(key, ByteVec(9, 0), Text("x")), ArgumentException);
}

// ---- Base64 ------------------------------------------------------------------------------------

TEST(Base64Test, Rfc4648Vectors) {
  const struct {
    const char* plain;
    const char* encoded;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64::Encode(std::string_view(c.plain)), c.encoded);
    EXPECT_EQ(Base64::Decode(c.encoded), Text(c.plain));
  }
  // Every byte value and both extra characters of the alphabet round-trip.
  ByteVec all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
  const std::string text = Base64::Encode(all);
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(Base64::Decode(text), all);
}

TEST(Base64Test, RejectsNonCanonicalText) {
  const char* bad[] = {
      "Zg",         // length not a multiple of 4
      "Zm9",        // length not a multiple of 4
      "Zm9vY",      // length not a multiple of 4
      "Zm9v\n",     // line break
      "Zm 9v",      // space
      "Zm9v Yg==",  // space
      "Zm9*",       // character outside the alphabet
      "Zm9-",       // URL-safe alphabet
      "Zm9_",       // URL-safe alphabet
      "Zg=a",       // data after padding
      "Z===",       // three padding characters
      "====",       // padding only
      "=Zm9",       // padding at the start
      "Zm=v",       // padding in the middle
      "Zg==Zg==",   // padding before the end
      "Zh==",       // non-zero bits after the last byte
      "Zm9=",       // non-zero bits after the last byte
  };
  for (const char* b : bad) {
    std::string_view text(b);
    EXPECT_FALSE(Base64::TryDecode(text)) << text;
    EXPECT_THROW(Base64::Decode(text), FormatException) << text;
  }
  // Embedded NUL characters.
  EXPECT_FALSE(Base64::TryDecode(std::string_view("Zm8=\0", 5)));
  EXPECT_FALSE(Base64::TryDecode(std::string_view("Zm\0=", 4)));
}

// ---- secure random -----------------------------------------------------------------------------

TEST(SecureRandomTest, BytesAndRange) {
  EXPECT_EQ(SecureRandom::Bytes(0).size(), 0u);
  EXPECT_NE(SecureRandom::Bytes(16), SecureRandom::Bytes(16));

  std::set<std::int64_t> seen;
  for (int i = 0; i < 400; ++i) {
    const std::int64_t v = SecureRandom::Range(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);  // all six values turn up (failure chance about 6 * (5/6)^400)
  EXPECT_EQ(SecureRandom::Range(7, 8), 7);
  EXPECT_NO_THROW(SecureRandom::Range(INT64_MIN, INT64_MAX));
  EXPECT_THROW(SecureRandom::Range(5, 5), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace engine
