// Small UTF-8 helpers shared by the text code of the run-time library.
#pragma once

#include <cstddef>

namespace engine {

// The length in bytes of the UTF-8 sequence that `lead` starts; 1 for a byte that starts none
// (a continuation byte or an invalid lead), so that a scan always moves on.
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

}  // namespace engine
