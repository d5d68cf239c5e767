// The layout sizes of a node as its layout groups see them: per value, the live source of
// highest priority that gives one (not negative) wins; the preferred size is at least the
// minimum. A node without sources (or with a layout element that ignores layout) gives 0.
#pragma once

#include "engine/core/rect_transform.h"

namespace engine {

struct LayoutSizes {
  float min = 0.0f;
  float preferred = 0.0f;
  float flexible = 0.0f;
};

class LayoutUtility {
 public:
  // The three sizes along `axis` in one look at the node's sources.
  static LayoutSizes GetSizes(const RectTransform& rt, int axis);
  static float GetMinSize(const RectTransform& rt, int axis);
  static float GetPreferredSize(const RectTransform& rt, int axis);
  static float GetFlexibleSize(const RectTransform& rt, int axis);
  // True when a live layout element on the node says to leave it out of layouts.
  static bool IgnoresLayout(const RectTransform& rt);
};

}  // namespace engine
