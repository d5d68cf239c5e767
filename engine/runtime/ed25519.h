// Ed25519 signatures (nettle's hogweed): a key pair from a 32-byte secret seed, signing and
// verification. Keys and signatures travel as Base64 text where they leave the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine::Ed25519 {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kSignatureSize = 64;

using SecretKey = std::array<std::uint8_t, kKeySize>;
using PublicKey = std::array<std::uint8_t, kKeySize>;
using Signature = std::array<std::uint8_t, kSignatureSize>;

// A fresh secret seed from the system's secure random source.
SecretKey NewSecretKey();
PublicKey PublicKeyOf(const SecretKey& secret);
Signature Sign(const SecretKey& secret, std::string_view message);
bool Verify(const PublicKey& key, std::string_view message, const Signature& signature);

// Base64 text forms; none for text that is not valid Base64 of the right length.
std::string ToText(std::span<const std::uint8_t> bytes);
std::optional<PublicKey> PublicKeyFromText(std::string_view text);
std::optional<SecretKey> SecretKeyFromText(std::string_view text);
std::optional<Signature> SignatureFromText(std::string_view text);

}  // namespace engine::Ed25519
