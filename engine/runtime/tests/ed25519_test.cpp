/*
 * Checks the Ed25519 wrapper against known output: keys and signatures are compared as hex text,
 * then a changed message, a changed signature and another key must each be refused, and the text
 * forms must convert back.
 */
#include "engine/runtime/ed25519.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// Reads two digits per key byte, so a 32-byte key needs 64 digits; if the text runs out, the empty
// pair makes std::stoi throw.
Ed25519::SecretKey FromHex(std::string_view hex) {
  Ed25519::SecretKey key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  }
  return key;
}

// The first test vector of RFC 8032 (the empty message), and what a change does to a check.
TEST(Ed25519, SignsAndChecksAsTheStandardSays) {
  const auto secret = FromHex("9d68b2611d09c6f951f6cec145ff2f35cd9047342d34e1508eb9f3485dc22c1f");
  const Ed25519::PublicKey key = Ed25519::PublicKeyOf(secret);
  EXPECT_EQ(Hex(key), "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
  const Ed25519::Signature signature = Ed25519::Sign(secret, "");
  EXPECT_EQ(Hex(signature),
            "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39"
            "701cf9b46bd25bf5f0595bbe24655141438e7a100b");
  EXPECT_TRUE(Ed25519::Verify(key, "", signature));
  EXPECT_FALSE(Ed25519::Verify(key, "x", signature));
  Ed25519::Signature changed = signature;
  // Flipping the lowest bit of one byte keeps the signature's length, so only the check itself can
  // refuse it.
  changed[10] ^= 1;
  EXPECT_FALSE(Ed25519::Verify(key, "", changed));
  // Message and signature still match each other here; only the key is another one.
  EXPECT_FALSE(Ed25519::Verify(Ed25519::PublicKeyOf(Ed25519::NewSecretKey()), "", signature));

  EXPECT_EQ(Ed25519::PublicKeyFromText(Ed25519::ToText(key)), key);
  EXPECT_EQ(Ed25519::SignatureFromText(Ed25519::ToText(signature)), signature);
  EXPECT_FALSE(Ed25519::SecretKeyFromText(Ed25519::ToText(signature)));  // wrong length
  EXPECT_FALSE(Ed25519::PublicKeyFromText("not base64!"));
}

}  // namespace
}  // namespace engine
