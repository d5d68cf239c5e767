// What sliders and scrollbars share: a direction along one axis, a rectangle whose anchors they
// move along it, and the pointer in the local space of a rectangle.
#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/rect_transform.h"
#include "engine/ui/events/event_data.h"

namespace engine {

enum class BarDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

struct BarAxis {
  static int Of(BarDirection d) {
    return d == BarDirection::LeftToRight || d == BarDirection::RightToLeft ? 0 : 1;
  }
  static bool Reversed(BarDirection d) {
    return d == BarDirection::RightToLeft || d == BarDirection::TopToBottom;
  }
  // Sets `rt`'s anchors along `axis` to [min, max] and across it to [0, 1], keeping its anchored
  // position (it moves with its anchors) and its children's.
  static void SetSpan(RectTransform& rt, int axis, float min, float max);
  // The pointer of `e` in `rt`'s local space, through the event camera of `rt`'s canvas.
  static std::optional<glm::vec2> LocalCursor(const RectTransform& rt, const PointerEventData& e,
                                              bool pressPosition = false);
  // The parent's rectangle transform (the area the bar's rectangle moves in); null when none.
  static RectTransform* Container(const RectTransform* rt);
};

}  // namespace engine

ORLIN_ENUM(engine::BarDirection, "Engine.UI.BarDirection")
