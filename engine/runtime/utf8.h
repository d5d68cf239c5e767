// The UTF-8 helpers every text routine shares, on ICU's decoder and encoder: one rule for
// ill-formed text everywhere (each maximal ill-formed part reads as U+FFFD, as Unicode
// recommends) and Unicode's White_Space property.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// The length in bytes of the UTF-8 sequence that `lead` starts; 1 for a byte that starts none
// (a continuation byte or an invalid lead), so that a scan always moves on.
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// The code point starting at byte `i` (below s.size()), moving `i` past it; an ill-formed
// sequence reads as U+FFFD.
char32_t Utf8Next(std::string_view s, std::size_t& i);
std::u32string Utf8Decode(std::string_view s);
// Appends `c` in UTF-8; a surrogate or a value past U+10FFFF appends U+FFFD.
void Utf8Append(std::string& out, char32_t c);
std::string Utf8Encode(std::u32string_view s);
// The text with each ill-formed part replaced by U+FFFD.
std::string Utf8Sanitize(std::string_view s);
// The number of code points (an ill-formed part counts as one).
std::size_t Utf8Length(std::string_view s);
// Unicode's White_Space property.
bool IsWhiteSpace(char32_t c);

}  // namespace engine
