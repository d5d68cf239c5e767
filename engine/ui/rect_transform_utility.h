// Geometry of rectangle transforms: the laid-out rectangle, its world corners, the point where
// a screen ray meets its plane, and the box around a subtree of rectangles.
#pragma once

#include <array>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/rect_transform.h"
#include "engine/render/camera.h"
#include "engine/render/geometry.h"

namespace engine {

class RectTransformUtility {
 public:
  // The rectangle in the transform's local space (origin at its pivot): its size is the size
  // delta plus the anchors' span of the parent's rectangle (a parent without a rectangle
  // transform spans nothing).
  static Rect GetRect(const RectTransform& rt);
  // World corners: bottom left, top left, top right, bottom right.
  static std::array<glm::vec3, 4> GetWorldCorners(const RectTransform& rt);
  // The ray through `screenPoint`: the camera's, or without a camera (overlay canvases) one
  // running straight along +z from the screen point.
  static Ray ScreenPointToRay(const Camera* camera, const glm::vec2& screenPoint);
  // The world point where the ray through `screenPoint` meets the rectangle's plane. None when
  // the ray runs parallel to the plane.
  static std::optional<glm::vec3> ScreenPointToWorldPointInRectangle(const RectTransform& rt,
                                                                     const glm::vec2& screenPoint,
                                                                     const Camera* camera);
  // The same point in the rectangle's local space.
  static std::optional<glm::vec2> ScreenPointToLocalPointInRectangle(const RectTransform& rt,
                                                                     const glm::vec2& screenPoint,
                                                                     const Camera* camera);
  // True when the screen point falls inside the rectangle (edges included).
  static bool RectangleContainsScreenPoint(const RectTransform& rt, const glm::vec2& screenPoint,
                                           const Camera* camera);
  // The box around the rectangles of `child` and all rectangle transforms under it, in the
  // local space of `root`.
  static Bounds CalculateRelativeRectTransformBounds(const Transform& root, const Transform& child);
  static Bounds CalculateRelativeRectTransformBounds(const Transform& trans) {
    return CalculateRelativeRectTransformBounds(trans, trans);
  }
};

}  // namespace engine
