/*
 * Answers what size a node asks for along an axis by polling its LayoutSizeSource components and
 * settling minimum, preferred and flexible separately. Nothing is cached, so each getter polls the
 * components again; GetSizes returns all three from one round.
 */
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

// A source that is not a Behaviour has no enabled state and always counts.
bool Live(const LayoutSizeSource* s) {
  const auto* b = CachedCast<const Behaviour>(s);
  return !b || b->IsActiveAndEnabled();
}

// The winning value of one kind among the sources: highest priority, the largest of a priority.
struct Winner {
  float result = 0.0f;
  int best = INT_MIN;
  void Offer(float v, int priority) {
    // A rejected value leaves best alone, so a source that says nothing about one size does not
    // block lower priorities there.
    if (!std::isfinite(v) || v < 0.0f) return;
    if (priority > best) {
      best = priority;
      result = v;
    } else if (priority == best) {
      result = std::max(result, v);  // sources of one priority: the largest counts
    }
  }
};

LayoutSizes Pick(const RectTransform& rt, int axis) {
  Winner min, preferred, flexible;
  rt.Node()->ForEachComponent<LayoutSizeSource>([&](const LayoutSizeSource* s) {
    if (!Live(s)) return;
    const int p = s->LayoutPriority();
    min.Offer(s->MinSize(axis), p);
    preferred.Offer(s->PreferredSize(axis), p);
    flexible.Offer(s->FlexibleSize(axis), p);
  });
  // Preferred never ends below minimum, though different sources may have won them: 80 and 60
  // become 80 and 80.
  return {min.result, std::max(min.result, preferred.result), flexible.result};
}

}  // namespace

// One active element that asks for it is enough; a disabled element has no say.
bool LayoutUtility::IgnoresLayout(const RectTransform& rt) {
  bool ignores = false;
  rt.Node()->ForEachComponent<LayoutElement>([&](const LayoutElement* e) {
    ignores = ignores || (e->IsActiveAndEnabled() && e->IgnoreLayout());
  });
  return ignores;
}

LayoutSizes LayoutUtility::GetSizes(const RectTransform& rt, int axis) {
  return Pick(rt, axis);
}

float LayoutUtility::GetMinSize(const RectTransform& rt, int axis) {
  return Pick(rt, axis).min;
}

float LayoutUtility::GetPreferredSize(const RectTransform& rt, int axis) {
  return Pick(rt, axis).preferred;
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rt, int axis) {
  return Pick(rt, axis).flexible;
}

}  // namespace engine
