// Changing a rectangle's size the way layouts and canvases need it: the rectangles below keep
// their anchored positions (they move with their anchors), where a bare size change would keep
// their local positions. Also the finite-value guard every layout writer applies.
#pragma once

#include <cmath>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/rect_transform.h"
#include "engine/render/geometry.h"

namespace engine {

class RectLayout {
 public:
  // Runs `change` on `rt` (size delta, anchors, pivot, scale) and puts the anchored position of
  // every rectangle transform below it back as it was.
  static void ChangeKeepingChildren(RectTransform& rt, const std::function<void()>& change);
  // Sets the size along `axis` (0 x, 1 y) to `size` and the inset of the rectangle from the
  // parent's left edge (x) or top edge (y); the anchors move to that edge.
  static void SetInsetAndSizeFromParentEdge(RectTransform& rt, int axis, float inset, float size);
  // Sets the rectangle's size along `axis` to `size` without moving its pivot.
  static void SetSizeWithCurrentAnchors(RectTransform& rt, int axis, float size);
  // The axis-aligned screen-space box around the world corners (for overlay canvases world
  // space is the screen).
  static Rect WorldRect(const RectTransform& rt);
  // `v` when finite, else `fallback`.
  static float Finite(float v, float fallback = 0.0f) { return std::isfinite(v) ? v : fallback; }
  static glm::vec2 Finite(const glm::vec2& v, float fallback = 0.0f) {
    return {Finite(v.x, fallback), Finite(v.y, fallback)};
  }
};

}  // namespace engine
