// Authored value ranges. Neither checks that min <= max.
#pragma once

#include "engine/core/type_registry.h"
#include "foundation/utilities/float_to_int.h"

namespace Quarn {

struct MinMaxFloat {
  float min = 0.0f;
  float max = 0.0f;

  MinMaxFloat() = default;
  MinMaxFloat(float min_, float max_) : min(min_), max(max_) {}

  // Uniform in [min, max], both ends possible.
  float RandomRange() const;
  // min + (max - min) * t with t clamped to 0..1.
  float Lerp(float t) const;
  float Clamp(float value) const;
  MinMaxFloat Scale(float f) const { return {min * f, max * f}; }
  bool InsideRange(float f, bool exclusive = false) const {
    return exclusive ? (min < f && f < max) : (min <= f && f <= max);
  }
  friend MinMaxFloat operator+(const MinMaxFloat& r, float f) { return {r.min + f, r.max + f}; }
  friend MinMaxFloat operator-(const MinMaxFloat& r, float f) { return {r.min - f, r.max - f}; }
  friend MinMaxFloat operator+(const MinMaxFloat& r, int i) { return r + static_cast<float>(i); }
  friend MinMaxFloat operator-(const MinMaxFloat& r, int i) { return r - static_cast<float>(i); }

  ORLIN_REFLECT(MinMaxFloat);
};

struct MinMaxInt {
  int min = 0;
  int max = 0;

  MinMaxInt() = default;
  MinMaxInt(int min_, int max_) : min(min_), max(max_) {}

  // Uniform in [min, max) or, with `inclusive`, [min, max]; min for an empty range.
  int RandomRange(bool inclusive = false) const;
  bool InsideRange(int i, bool exclusive = false) const {
    return exclusive ? (min < i && i < max) : (min <= i && i <= max);
  }
  // Each end times f, truncated toward zero (clamped to the int range, NaN as 0).
  MinMaxInt Scale(float f) const {
    return {TruncateToInt(static_cast<float>(min) * f), TruncateToInt(static_cast<float>(max) * f)};
  }
  friend MinMaxInt operator+(const MinMaxInt& r, int i) { return {r.min + i, r.max + i}; }
  friend MinMaxInt operator-(const MinMaxInt& r, int i) { return {r.min - i, r.max - i}; }
  // Each end plus or minus the float, truncated toward zero (as Scale).
  friend MinMaxInt operator+(const MinMaxInt& r, float f) {
    return {TruncateToInt(static_cast<float>(r.min) + f),
            TruncateToInt(static_cast<float>(r.max) + f)};
  }
  friend MinMaxInt operator-(const MinMaxInt& r, float f) {
    return {TruncateToInt(static_cast<float>(r.min) - f),
            TruncateToInt(static_cast<float>(r.max) - f)};
  }

  ORLIN_REFLECT(MinMaxInt);
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::MinMaxFloat)
ORLIN_DECLARE_TYPE(Quarn::MinMaxInt)
