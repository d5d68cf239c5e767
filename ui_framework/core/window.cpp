/*
 * Locks or frees a whole window by passing one flag to its canvas group and to the widgets under
 * its node.
 */
#include "ui_framework/core/window.h"

#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/scrollbar.h"
#include "foundation/collections/cached_list.h"
#include "foundation/extensions/scene_node_extension.h"

namespace Quarn {

void WindowInteraction::SetInteractable(engine::SceneNode* node,
                                        engine::Ref<engine::CanvasGroup>& group,
                                        bool& groupLookedUp, bool interactable) {
  if (!node) return;
  // The separate flag lets a node without a canvas group be searched just once; a group added
  // afterwards is not noticed.
  if (!groupLookedUp) {
    group = node->GetComponent<engine::CanvasGroup>();
    groupLookedUp = true;
  }
  if (engine::CanvasGroup* g = group.Get()) g->SetInteractable(interactable);
  SceneNodeExtension::SetInteractable(node, interactable);
  auto views = CachedList<engine::ScrollRect*>::Get();
  // Unlike the group, the views and bars are collected on each call, so widgets added since are
  // reached.
  node->GetComponentsInChildren(*views, true);
  for (engine::ScrollRect* view : *views) view->SetEnabled(interactable);
  auto bars = CachedList<engine::Scrollbar*>::Get();
  node->GetComponentsInChildren(*bars, true);
  for (engine::Scrollbar* bar : *bars) bar->SetInteractable(interactable);
}

}  // namespace Quarn
