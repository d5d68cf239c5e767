// Helpers on rectangles: corners by index, world corners, union.
#pragma once

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/geometry.h"

namespace Quarn {

class RectExtension {
 public:
  // 0 = (xMin, yMax), 1 = (xMax, yMax), 2 = (xMax, yMin), 3 = (xMin, yMin); (0, 0) otherwise.
  static glm::vec2 GetLocalRectPoint(const engine::Rect& rect, int index);
  // Corners 0 to 3, each as a point with z = 0 mapped by the matrix.
  static std::array<glm::vec3, 4> GetWorldPoints(const engine::Rect& rect, const glm::mat4& matrix);
  static std::array<glm::vec3, 4> GetWorldPoints(const engine::Rect& rect,
                                                 const glm::vec3& position,
                                                 const glm::quat& rotation, const glm::vec3& scale);
  // The smallest rectangle holding both.
  static engine::Rect Encapsulate(const engine::Rect& rect, const engine::Rect& expand);
};

}  // namespace Quarn
