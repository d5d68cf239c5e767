// Helpers on rectangle transforms: screen and viewport points onto their plane, copying a
// layout, active children and world rectangles.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/rect_transform.h"
#include "engine/render/geometry.h"

namespace Quarn {

class RectTransformExtension {
 public:
  // Through the world camera of the nearest canvas on the node or its ancestors; (0, 0, 0) when
  // there is no canvas or the screen ray does not meet the rectangle's plane.
  static glm::vec3 ScreenPointToWorldPoint(const engine::RectTransform* rectTransform,
                                           const glm::vec2& screenPosition);
  // The viewport point made a screen point by the camera of the node's layer, then as above.
  static glm::vec3 ViewportPointToWorldPoint(const engine::RectTransform* rectTransform,
                                             const glm::vec3& viewportPoint);
  // Copies anchored position (3D), anchor maximum, anchor minimum, offset maximum, offset
  // minimum, pivot and size delta, in that order.
  static void ApplyFrom(engine::RectTransform* rectTransform, const engine::RectTransform* other);
  // Appends every direct child that is a rectangle transform active in the hierarchy.
  static void GetActivateChilds(const engine::Transform* transform,
                                std::vector<engine::RectTransform*>& activeChilds);
  // From the world corners: x, y of the bottom left; width, height to the top right.
  static engine::Rect GetWorldRect(const engine::RectTransform* rectTransform);
};

// Helpers on scroll views (any component on the scroll view's node).
class ScrollRectExtension {
 public:
  // The element whose world-rectangle centre is nearest the scroll view's; the earlier one on a
  // tie; null for an empty list.
  static engine::RectTransform* GetClosestTransform(
      const engine::Component* scrollRect, const std::vector<engine::RectTransform*>& activeChilds);
};

}  // namespace Quarn
