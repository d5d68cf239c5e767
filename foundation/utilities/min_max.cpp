/*
 * Draws, interpolates and clamps within authored ranges, and registers both range types for
 * reflection. The random draws of both types share one generator, so each draw advances the
 * sequence for the other.
 */
#include "foundation/utilities/min_max.h"

#include <algorithm>
#include <cmath>
#include <random>

ORLIN_DEFINE_TYPE(Quarn::MinMaxFloat, engine::NoBase, "Quarn.MinMaxFloat")
ORLIN_DEFINE_TYPE(Quarn::MinMaxInt, engine::NoBase, "Quarn.MinMaxInt")

namespace Quarn {

void MinMaxFloat::Reflect(engine::ClassBuilder<MinMaxFloat>& b) {
  b.Field<&MinMaxFloat::min>("min").Field<&MinMaxFloat::max>("max");
}
void MinMaxInt::Reflect(engine::ClassBuilder<MinMaxInt>& b) {
  b.Field<&MinMaxInt::min>("min").Field<&MinMaxInt::max>("max");
}

namespace {
std::mt19937& Generator() {
  // Seeded once, on first use. The engine has no locking of its own, so concurrent draws need
  // outside synchronisation.
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}
}  // namespace

float MinMaxFloat::RandomRange() const {
  // An inverted pair draws between the same two ends.
  const float lo = std::min(min, max), hi = std::max(min, max);
  // Equal ends or a NaN at either end fail this test and give min, so the distribution gets a
  // non-empty interval.
  if (!(lo < hi)) return min;
  // Both ends possible: draw over the closed interval.
  std::uniform_real_distribution<float> d(lo, std::nextafter(hi, hi + 1.0f));
  // Rounding can make the distribution return its upper bound, which lies just above hi.
  return std::min(d(Generator()), hi);
}

float MinMaxFloat::Lerp(float t) const {
  // An inverted pair runs downward: 10 to 0 at t = 0.25 gives 7.5.
  return min + (max - min) * std::clamp(t, 0.0f, 1.0f);
}

float MinMaxFloat::Clamp(float value) const {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

int MinMaxInt::RandomRange(bool inclusive) const {
  // The wider type keeps max - 1 from overflowing at the lowest int. For 3 to 4, exclusive, hi is
  // 3 and the draw is 3; for 3 to 3 it is 2, which is below min, so min is returned.
  const long long hi = inclusive ? static_cast<long long>(max) : static_cast<long long>(max) - 1;
  if (hi < min) return min;
  std::uniform_int_distribution<long long> d(min, hi);
  return static_cast<int>(d(Generator()));
}

}  // namespace Quarn
