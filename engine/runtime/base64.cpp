/*
 * Turns bytes into Base64 text with nettle, and text back into bytes with a table-driven decoder.
 * Both forms of Encode end in EncodeTo, which sizes the string and lets the library write into it.
 * Decode relies on TryDecode and turns its empty result into a FormatException.
 */
#include "engine/runtime/base64.h"

#include <nettle/base64.h>

#include <array>
#include <cstddef>

#include "engine/runtime/exceptions.h"

namespace engine::Base64 {

namespace {

// Real values are 0..63 and leave the top bit clear, so one test on several values ORed together
// finds an invalid one.
constexpr std::uint8_t kInvalid = 0xFF;

// The 6-bit value of each alphabet character; kInvalid for every other byte.
constexpr std::array<std::uint8_t, 256> kDecodeTable = [] {
  std::array<std::uint8_t, 256> t{};
  t.fill(kInvalid);
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
  return t;
}();

std::uint8_t ValueOf(char c) {
  // Without the cast, a byte above 127 could become a negative index where char is signed.
  return kDecodeTable[static_cast<unsigned char>(c)];
}

}  // namespace

std::string Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  EncodeTo(bytes, out);
  return out;
}

void EncodeTo(std::span<const std::uint8_t> bytes, std::string& out) {
  // The raw length counts the padding but no terminator: 5 bytes need 8 characters.
  out.resize(BASE64_ENCODE_RAW_LENGTH(bytes.size()));
  if (!bytes.empty()) base64_encode_raw(out.data(), bytes.size(), bytes.data());
}

std::string Encode(std::string_view text) {
  return Encode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// One pass over whole groups of four: the alphabet, the padding, the length and the unused
// trailing bits are all checked.
std::optional<std::vector<std::uint8_t>> TryDecode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // The length is a non-zero multiple of 4 here, so the last but one character exists.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<std::uint8_t> out(text.size() / 4 * 3 - padding);
  const char* in = text.data();
  std::uint8_t* o = out.data();
  // A padded group is left to the code after the loop; a "=" met inside the loop is an invalid
  // character.
  const std::size_t fullGroups = text.size() / 4 - (padding ? 1 : 0);
  for (std::size_t g = 0; g < fullGroups; ++g, in += 4, o += 3) {
    const std::uint8_t a = ValueOf(in[0]), b = ValueOf(in[1]), c = ValueOf(in[2]),
                       d = ValueOf(in[3]);
    if ((a | b | c | d) & 0x80) return std::nullopt;  // kInvalid has the top bit set
    o[0] = static_cast<std::uint8_t>(a << 2 | b >> 4);
    o[1] = static_cast<std::uint8_t>(b << 4 | c >> 2);
    o[2] = static_cast<std::uint8_t>(c << 6 | d);
  }
  if (padding) {
    const std::uint8_t a = ValueOf(in[0]), b = ValueOf(in[1]);
    const std::uint8_t c = padding == 2 ? 0 : ValueOf(in[2]);
    if ((a | b | c) & 0x80) return std::nullopt;
    // The bits beyond the final byte must be zero.
    if (padding == 2 ? (b & 0x0F) != 0 : (c & 0x03) != 0) return std::nullopt;
    // "TQ==" has a = 19 and b = 16, giving 76 | 1 = 77, the letter M. "TR==" has b = 17, whose low
    // bits are not zero, and is refused above.
    o[0] = static_cast<std::uint8_t>(a << 2 | b >> 4);
    if (padding == 1) o[1] = static_cast<std::uint8_t>(b << 4 | c >> 2);
  }
  return out;
}

std::vector<std::uint8_t> Decode(std::string_view text) {
  std::optional<std::vector<std::uint8_t>> bytes = TryDecode(text);
  if (!bytes)
    throw FormatException(
        "The input is not a valid Base-64 string as it contains a non-base 64 character, more "
        "than two padding characters, or an illegal character among the padding characters.");
  return std::move(*bytes);
}

}  // namespace engine::Base64
