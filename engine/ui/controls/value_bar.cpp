/*
 * Places a bar's rectangle by its anchors and reads the pointer in a rectangle's local space.
 * Callers get an empty result instead of an unusable cursor, and null when there is no parent to
 * move in.
 */
#include "engine/ui/controls/value_bar.h"

#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

void BarAxis::SetSpan(RectTransform& rt, int axis, float min, float max) {
  glm::vec2 anchorMin(0.0f), anchorMax(1.0f);
  anchorMin[axis] = min;
  anchorMax[axis] = max;
  if (anchorMin == rt.AnchorMin() && anchorMax == rt.AnchorMax()) return;
  RectLayout::ChangeKeepingChildren(rt, [&] {
    // Read before the anchors change and written back last, so the offset from the anchors
    // survives the move.
    const glm::vec2 anchored = rt.AnchoredPosition();
    rt.SetAnchorMin(anchorMin);
    rt.SetAnchorMax(anchorMax);
    rt.SetAnchoredPosition(anchored);
  });
}

std::optional<glm::vec2> BarAxis::LocalCursor(const RectTransform& rt, const PointerEventData& e,
                                              bool pressPosition) {
  const Canvas* canvas = Canvas::Of(rt.Node());
  const auto p = RectTransformUtility::ScreenPointToLocalPointInRectangle(
      rt, pressPosition ? e.pressPosition : e.position, canvas ? canvas->EventCamera() : nullptr);
  // Non-finite coordinates count as no cursor, so callers need to test only the optional.
  if (!p || !std::isfinite(p->x) || !std::isfinite(p->y)) return std::nullopt;
  return p;
}

RectTransform* BarAxis::Container(const RectTransform* rt) {
  const SceneNode* parent = rt && rt->Node() ? rt->Node()->Parent() : nullptr;
  return parent ? parent->GetRectTransform() : nullptr;
}

}  // namespace engine
