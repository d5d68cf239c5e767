// A 2x2 matrix by its two columns, for 2D rotations and linear maps.
#pragma once

#include <glm/vec2.hpp>

namespace Quarn {

struct Matrix2x2 {
  glm::vec2 col1{0.0f};
  glm::vec2 col2{0.0f};

  static const Matrix2x2 identity;
  static const Matrix2x2 zero;

  Matrix2x2() = default;
  Matrix2x2(const Matrix2x2& mat) = default;
  Matrix2x2& operator=(const Matrix2x2& mat) = default;
  Matrix2x2(glm::vec2 c1, glm::vec2 c2) : col1(c1), col2(c2) {}
  // The rotation by `angle` radians.
  explicit Matrix2x2(float angle);

  // The rotation angle of col1, in radians.
  float angle() const;
  float GetDeterminant() const;
  // The inverse; a singular matrix gives infinite or not-a-number entries.
  Matrix2x2 Invert() const;
  glm::vec2 Mul(glm::vec2 v) const;
  // The transpose times v.
  glm::vec2 MulT(glm::vec2 v) const;
  Matrix2x2 Mul(const Matrix2x2& mat) const;
};

}  // namespace Quarn
