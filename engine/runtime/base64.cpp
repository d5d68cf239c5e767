#include "engine/runtime/base64.h"

#include <nettle/base64.h>

#include "engine/runtime/exceptions.h"

namespace engine::Base64 {

namespace {

// The 6-bit value of an alphabet character, or -1.
int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsCanonical(std::string_view text) {
  if (text.size() % 4 != 0) return false;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t data = text.size() - padding;
  for (std::size_t i = 0; i < data; ++i)
    if (ValueOf(text[i]) < 0) return false;
  if (padding == 0) return true;
  // The last data character carries bits beyond the final byte: they must be zero.
  const int last = ValueOf(text[data - 1]);
  return padding == 2 ? (last & 0x0F) == 0 : (last & 0x03) == 0;
}

}  // namespace

std::string Encode(std::span<const std::uint8_t> bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  if (!bytes.empty()) base64_encode_raw(out.data(), bytes.size(), bytes.data());
  return out;
}

std::string Encode(std::string_view text) {
  return Encode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> TryDecode(std::string_view text) {
  if (!IsCanonical(text)) return std::nullopt;
  std::vector<std::uint8_t> out(BASE64_DECODE_LENGTH(text.size()));
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::size_t length = out.size();
  if (!base64_decode_update(&ctx, &length, out.data(), text.size(), text.data()) ||
      !base64_decode_final(&ctx))
    return std::nullopt;
  out.resize(length);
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
