/*
 * Draws from the installed source, or from one generator shared by all instances when none is set.
 */
#include "platform/core/random_source.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace Quarn {

namespace {
float Default() {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_real_distribution<float>(0.0f, std::nextafter(1.0f, 2.0f))(generator);
}
}  // namespace

float RandomSource::Value() const {
  const auto& source = *source_;
  return std::clamp(source ? source() : Default(), 0.0f, 1.0f);
}

int RandomSource::Range(int count) const {
  if (count < 1) return 0;
  // A draw of 1 would give count itself, one past the last index; with count 3, a draw of 0.7
  // gives 2.
  return std::min(count - 1, static_cast<int>(Value() * static_cast<float>(count)));
}

}  // namespace Quarn
