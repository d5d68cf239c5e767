#include "engine/runtime/rounding.h"

#include <cmath>

#include "engine/runtime/exceptions.h"

namespace engine {

double RoundHalfToEven(double value, int digits) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (digits < 0 || digits > 15)
    throw ArgumentOutOfRangeException("digits",
                                      "Rounding digits must be between 0 and 15, inclusive.");
  if (!(std::fabs(value) < 1e16)) return value;  // already whole, or NaN / infinite
  const double power = kPowers[digits];
  // The default floating-point rounding mode rounds half-way cases to even.
  return std::nearbyint(value * power) / power;
}

}  // namespace engine
