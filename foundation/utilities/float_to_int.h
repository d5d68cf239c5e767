// Float to int with a defined result for every input: truncated toward zero, clamped to the int
// range, not-a-number as 0 (a plain cast of those is undefined behaviour).
#pragma once

#include <cmath>
#include <limits>

namespace Quarn {

inline int TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  // 2^31 is exact in float; INT_MAX is not (it rounds up to 2^31).
  constexpr float kTwoTo31 = 2147483648.0f;
  if (value >= kTwoTo31) return std::numeric_limits<int>::max();
  if (value <= -kTwoTo31) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace Quarn
