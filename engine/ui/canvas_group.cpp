/*
 * Combines the settings of nested canvas groups by climbing the node tree on each query, so no
 * combined value is cached here. Alphas multiply, while the two flags fail at the first live group
 * that denies them. A setter that changes a value, or enabling or disabling a group, marks the
 * graphics below dirty and tells the handlers below.
 */
#include "engine/ui/canvas_group.h"

#include <cmath>
#include <vector>

#include "engine/core/scene_node.h"

ORLIN_DEFINE_TYPE(engine::CanvasGroup, engine::Behaviour, "Engine.CanvasGroup")

namespace engine {

void CanvasGroup::Reflect(ClassBuilder<CanvasGroup>& b) {
  b.Field<&CanvasGroup::alpha_>("alpha")
      .Field<&CanvasGroup::interactable_>("interactable")
      .Field<&CanvasGroup::blocksRaycasts_>("blocksRaycasts")
      .Field<&CanvasGroup::ignoreParentGroups_>("ignoreParentGroups");
}

namespace {
float ClampAlpha(float a) {
  // Finiteness is tested first because clamp lets NaN through; infinities of either sign also
  // become 1.
  return std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 1.0f;
}

// Visits the live groups from `node` up, in component order per node, until `visit` returns
// false or a group ignores its parents (the rest of that node's groups are still visited).
template <class F>
void Climb(const SceneNode* node, F&& visit) {
  for (const SceneNode* n = node; n; n = n->Parent()) {
    bool stop = false;
    bool done = false;
    n->ForEachComponent<CanvasGroup>([&](CanvasGroup* g) {
      if (done || !g->IsActiveAndEnabled()) return;
      if (!visit(*g)) {
        done = true;
        return;
      }
      if (g->IgnoreParentGroups()) stop = true;
    });
    if (done || stop) return;
  }
}
}  // namespace

void CanvasGroup::SetAlpha(float a) {
  a = ClampAlpha(a);
  if (a == alpha_) return;
  alpha_ = a;
  Notify();
}

void CanvasGroup::SetInteractable(bool v) {
  if (v == interactable_) return;
  interactable_ = v;
  Notify();
}

void CanvasGroup::SetBlocksRaycasts(bool v) {
  if (v == blocksRaycasts_) return;
  blocksRaycasts_ = v;
  Notify();
}

void CanvasGroup::SetIgnoreParentGroups(bool v) {
  if (v == ignoreParentGroups_) return;
  ignoreParentGroups_ = v;
  Notify();
}

void CanvasGroup::FieldsWritten() {
  Behaviour::FieldsWritten();
  // A direct field write skips SetAlpha, so the range is restored here, and the notice goes out
  // without comparing old values.
  alpha_ = ClampAlpha(alpha_);
  Notify();
}

float CanvasGroup::AlphaAt(const SceneNode* node) {
  float alpha = 1.0f;
  // Groups of 0.5 and 0.4 on two nodes give 0.2; if the lower one ignores its parents, only its
  // own alpha counts.
  Climb(node, [&](const CanvasGroup& g) {
    alpha *= g.alpha_;
    return true;
  });
  return alpha;
}

bool CanvasGroup::AllowsInteraction(const SceneNode* node) {
  bool allowed = true;
  Climb(node, [&](const CanvasGroup& g) {
    // Returning the flag ends the climb at the first group that forbids, so a later one cannot
    // overwrite false with true.
    allowed = g.interactable_;
    return allowed;
  });
  return allowed;
}

bool CanvasGroup::AllowsRaycasts(const SceneNode* node) {
  bool allowed = true;
  Climb(node, [&](const CanvasGroup& g) {
    allowed = g.blocksRaycasts_;
    return allowed;
  });
  return allowed;
}

void CanvasGroup::Notify() {
  // Changes on an inactive node are silent; OnEnable sends the notice once the group goes live.
  if (!Node() || !Node()->ActiveInHierarchy()) return;
  // Alpha reaches the graphics' colours; the flags reach whoever listens.
  for (Graphic* g : Node()->GetComponentsInChildren<Graphic>()) g->SetVerticesDirty();
  for (CanvasGroupChangedHandler* h : Node()->GetComponentsInChildren<CanvasGroupChangedHandler>())
    h->OnCanvasGroupChanged();
}

}  // namespace engine
