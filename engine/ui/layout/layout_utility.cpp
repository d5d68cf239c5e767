#include "engine/ui/layout/layout_utility.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/layout/layout_element_source.h"

namespace engine {

namespace {

bool Live(const LayoutSizeSource* s) {
  const auto* b = dynamic_cast<const Behaviour*>(s);
  return !b || b->IsActiveAndEnabled();
}

template <class F>
float Pick(const RectTransform& rt, F&& value) {
  std::vector<LayoutSizeSource*> sources;
  rt.Node()->GetComponents(sources);
  float result = 0.0f;
  int best = INT_MIN;
  for (const LayoutSizeSource* s : sources) {
    if (!Live(s)) continue;
    const float v = value(*s);
    if (!std::isfinite(v) || v < 0.0f) continue;
    const int p = s->LayoutPriority();
    if (p > best) {
      best = p;
      result = v;
    } else if (p == best) {
      result = std::max(result, v);  // sources of one priority: the largest counts
    }
  }
  return result;
}

}  // namespace

bool LayoutUtility::IgnoresLayout(const RectTransform& rt) {
  for (const LayoutElement* e : rt.Node()->GetComponents<LayoutElement>())
    if (e->IsActiveAndEnabled() && e->IgnoreLayout()) return true;
  return false;
}

float LayoutUtility::GetMinSize(const RectTransform& rt, int axis) {
  return Pick(rt, [&](const LayoutSizeSource& s) { return s.MinSize(axis); });
}

float LayoutUtility::GetPreferredSize(const RectTransform& rt, int axis) {
  return std::max(GetMinSize(rt, axis),
                  Pick(rt, [&](const LayoutSizeSource& s) { return s.PreferredSize(axis); }));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rt, int axis) {
  return Pick(rt, [&](const LayoutSizeSource& s) { return s.FlexibleSize(axis); });
}

}  // namespace engine
