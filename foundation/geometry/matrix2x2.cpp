/*
 * Does the arithmetic of a 2x2 matrix stored by columns: a vector is multiplied as a weighted sum
 * of the columns, and a matrix product reuses that for each column.
 */
#include "foundation/geometry/matrix2x2.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace Quarn {

const Matrix2x2 Matrix2x2::identity{glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, 1.0f)};
const Matrix2x2 Matrix2x2::zero{glm::vec2(0.0f), glm::vec2(0.0f)};

Matrix2x2::Matrix2x2(float angle)
    : col1(std::cos(angle), std::sin(angle)), col2(-std::sin(angle), std::cos(angle)) {}

float Matrix2x2::angle() const {
  return std::atan2(col1.y, col1.x);
}

float Matrix2x2::GetDeterminant() const {
  return col1.x * col2.y - col2.x * col1.y;
}

// Columns (2, 0) and (0, 4) have determinant 8, and the inverse has columns (0.5, 0) and (0,
// 0.25).
Matrix2x2 Matrix2x2::Invert() const {
  const float d = 1.0f / GetDeterminant();
  return {glm::vec2(col2.y * d, -col1.y * d), glm::vec2(-col2.x * d, col1.x * d)};
}

glm::vec2 Matrix2x2::Mul(glm::vec2 v) const {
  return {v.x * col1.x + v.y * col2.x, v.x * col1.y + v.y * col2.y};
}

glm::vec2 Matrix2x2::MulT(glm::vec2 v) const {
  return {glm::dot(v, col1), glm::dot(v, col2)};
}

// The product applies mat first and this matrix second.
Matrix2x2 Matrix2x2::Mul(const Matrix2x2& mat) const {
  return {Mul(mat.col1), Mul(mat.col2)};
}

}  // namespace Quarn
