/*
 * Finds the corners of a rectangle, maps them to world space and joins two rectangles into one.
 * Both GetWorldPoints overloads go through GetLocalRectPoint, so its corner order is also the
 * order of the returned array.
 */
#include "foundation/extensions/rect_extension.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace Quarn {

glm::vec2 RectExtension::GetLocalRectPoint(const engine::Rect& rect, int index) {
  switch (index) {
    case 0:
      return {rect.xMin(), rect.yMax()};
    case 1:
      return {rect.xMax(), rect.yMax()};
    case 2:
      return {rect.xMax(), rect.yMin()};
    case 3:
      return {rect.xMin(), rect.yMin()};
    default:
      return {0.0f, 0.0f};
  }
}

std::array<glm::vec3, 4> RectExtension::GetWorldPoints(const engine::Rect& rect,
                                                       const glm::mat4& matrix) {
  std::array<glm::vec3, 4> out;
  for (int i = 0; i < 4; ++i)
    out[static_cast<std::size_t>(i)] =
        glm::vec3(matrix * glm::vec4(GetLocalRectPoint(rect, i), 0.0f, 1.0f));
  return out;
}

std::array<glm::vec3, 4> RectExtension::GetWorldPoints(const engine::Rect& rect,
                                                       const glm::vec3& position,
                                                       const glm::quat& rotation,
                                                       const glm::vec3& scale) {
  // Applied right to left: scale, rotation, translation. With scale 2, a quarter turn about z and
  // position (5, 0, 0), the corner (1, 0) goes to (2, 0), then (0, 2), then (5, 2).
  const glm::mat4 trs = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
                        glm::scale(glm::mat4(1.0f), scale);
  return GetWorldPoints(rect, trs);
}

// A gap between the two is covered as well: x from 0 to 1 and from 3 to 4 give 0 to 4.
engine::Rect RectExtension::Encapsulate(const engine::Rect& rect, const engine::Rect& expand) {
  return engine::Rect::MinMaxRect(
      std::min(rect.xMin(), expand.xMin()), std::min(rect.yMin(), expand.yMin()),
      std::max(rect.xMax(), expand.xMax()), std::max(rect.yMax(), expand.yMax()));
}

}  // namespace Quarn
