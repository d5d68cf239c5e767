/*
 * Rests the whole-string routines on two single steps: Utf8Next reads one code point and moves the
 * index, and Utf8Append writes one. Decoding, counting and sanitising loop over the first, so they
 * split ill-formed text at the same places.
 */
#include "engine/runtime/utf8.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace engine {

char32_t Utf8Next(std::string_view s, std::size_t& i) {
  // A sequence is at most four bytes: decode in a window so that any text length works with
  // ICU's 32-bit offsets.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data() + i);
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(s.size() - i, 4));
  std::int32_t at = 0;
  UChar32 c = 0;
  U8_NEXT(bytes, at, length, c);
  i += static_cast<std::size_t>(at);
  // A negative value marks an ill-formed part. The index has still moved by at least one byte, so
  // the loops below end.
  return c < 0 ? kReplacementCharacter : static_cast<char32_t>(c);
}

std::u32string Utf8Decode(std::string_view s) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is enough room.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out.push_back(Utf8Next(s, i));
  return out;
}

void Utf8Append(std::string& out, char32_t c) {
  std::uint8_t buffer[U8_MAX_LENGTH];
  std::int32_t at = 0;
  UBool error = false;
  U8_APPEND(buffer, at, U8_MAX_LENGTH, static_cast<UChar32>(c), error);
  if (error || U_IS_SURROGATE(c)) {
    // Starting again at zero overwrites anything already written. The replacement needs three
    // bytes, so it fits the buffer without a check.
    at = 0;
    U8_APPEND_UNSAFE(buffer, at, static_cast<UChar32>(kReplacementCharacter));
  }
  out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(at));
}

std::string Utf8Encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) Utf8Append(out, c);
  return out;
}

std::string Utf8Sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    // Remembers where the sequence began, so well-formed bytes are copied as they stand.
    const std::size_t start = i;
    const char32_t c = Utf8Next(s, i);
    if (c == kReplacementCharacter)
      Utf8Append(out, c);  // ill-formed, or the mark itself: the same bytes either way
    else
      out.append(s.substr(start, i - start));
  }
  return out;
}

std::size_t Utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) Utf8Next(s, i);
  return n;
}

bool IsWhiteSpace(char32_t c) {
  return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

}  // namespace engine
