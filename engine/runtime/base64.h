// Base64 text of bytes: the standard alphabet with "=" padding and no line breaks. Decoding is
// strict: it accepts exactly what Encode can produce.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Base64 {

std::string Encode(std::span<const std::uint8_t> bytes);
// The same into `out`, replacing what it held (its storage is reused).
void EncodeTo(std::span<const std::uint8_t> bytes, std::string& out);
// The bytes of the text as they are (UTF-8 for the program's texts).
std::string Encode(std::string_view text);

// Nothing for a text that is not valid: a character outside the alphabet (white space included),
// a length that is not a multiple of 4, padding other than one or two "=" at the very end, or
// non-zero bits after the last whole byte.
std::optional<std::vector<std::uint8_t>> TryDecode(std::string_view text);
// As TryDecode; throws FormatException for a text that is not valid.
std::vector<std::uint8_t> Decode(std::string_view text);

}  // namespace engine::Base64
