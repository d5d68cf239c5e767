/*
 * Turns the input system's handler calls into callbacks and keeps the pointer and selection flags.
 * A handler that tracks a flag updates it before asking IsInteractable, so the state stays right
 * while callbacks are held back. The canvas group part of that gate is a stored result, worked out
 * on enable and on group changes rather than on each event. Disabling clears the flags silently.
 */
#include "ui_framework/widgets/widget_event_listener.h"

#include "engine/core/scene_node.h"
#include "engine/ui/events/event_data.h"
#include "foundation/collections/cached_list.h"
#include "foundation/extensions/scene_node_extension.h"

namespace Quarn {

namespace {
bool IsPrimary(const engine::PointerEventData& e) {
  return e.button == engine::InputButton::Left;
}
}  // namespace

WidgetEventListener* WidgetEventListener::Get(engine::SceneNode* node) {
  if (!node) return nullptr;
  if (auto* existing = node->GetComponent<WidgetEventListener>()) return existing;
  return node->AddComponent<WidgetEventListener>();
}

// Does not ask IsInteractable, so a locked element can still count as pressed. Dragging off a held
// element makes this false, and dragging back on makes it true again.
bool WidgetEventListener::IsPressed() const {
  return Node() && Node()->ActiveInHierarchy() && Enabled() && isPointerInside && isPointerDown;
}

void WidgetEventListener::InstantClearState() {
  isPointerInside = false;
  isPointerDown = false;
  hasSelection = false;
}

void WidgetEventListener::OnReturnedToPool() {
  // The subscribers go too, so users of a reused node must subscribe again. groupsAllowInteraction
  // is left alone because OnEnable works it out anew.
  interactable = true;
  InstantClearState();
  onSelect.Clear();
  onPointerPress.Clear();
  onPointerClick.Clear();
  onPointerDown.Clear();
  onPointerUp.Clear();
  onPointerEnter.Clear();
  onPointerExit.Clear();
}

void WidgetEventListener::OnPointerEnter(engine::PointerEventData&) {
  isPointerInside = true;
  if (IsInteractable()) onPointerEnter.Invoke(Node());
}

void WidgetEventListener::OnPointerExit(engine::PointerEventData&) {
  isPointerInside = false;
  if (IsInteractable()) onPointerExit.Invoke(Node());
}

void WidgetEventListener::OnPointerDown(engine::PointerEventData& e) {
  if (!IsPrimary(e)) return;
  // Set ahead of the gate, so the held state is known even if the element is locked now and
  // unlocked during the press.
  isPointerDown = true;
  if (!IsInteractable()) return;
  onPointerDown.Invoke(Node());
  onPointerPress.Invoke(Node(), true);
}

void WidgetEventListener::OnPointerUp(engine::PointerEventData& e) {
  if (!IsPrimary(e)) return;
  isPointerDown = false;
  if (!IsInteractable()) return;
  onPointerUp.Invoke(Node());
  onPointerPress.Invoke(Node(), false);
}

void WidgetEventListener::OnPointerClick(engine::PointerEventData&) {
  if (IsInteractable()) onPointerClick.Invoke(Node());
}

void WidgetEventListener::OnSelect(engine::BaseEventData&) {
  hasSelection = true;
  if (IsInteractable()) onSelect.Invoke(Node(), true);
}

void WidgetEventListener::OnDeselect(engine::BaseEventData&) {
  hasSelection = false;
  if (IsInteractable()) onSelect.Invoke(Node(), false);
}

// Walks from the node to the root and stops at the first enabled group that is locked or ignores
// its parents. A locked group above an unlocked one with IgnoreParentGroups therefore has no
// effect. The lock is tested first, so a group with both settings still blocks.
bool WidgetEventListener::EvaluateGroups() {
  bool allowed = true;
  for (engine::SceneNode* node = Node(); node; node = node->Parent()) {
    m_CanvasGroupCache.clear();
    node->GetComponents(m_CanvasGroupCache);
    bool stop = false;
    for (engine::CanvasGroup* group : m_CanvasGroupCache) {
      if (!group->Enabled()) continue;
      if (!group->Interactable()) {
        allowed = false;
        stop = true;
        break;
      }
      if (group->IgnoreParentGroups()) {
        stop = true;
        break;
      }
    }
    if (stop) break;
  }
  // The member keeps its storage for the next walk, but no group pointers may stay in it.
  m_CanvasGroupCache.clear();
  return allowed;
}

void WidgetEventListener::OnCanvasGroupChanged() {
  groupsAllowInteraction = EvaluateGroups();
}

void WidgetEventListener::OnEnable() {
  groupsAllowInteraction = EvaluateGroups();
}

void WidgetEventListener::OnDisable() {
  InstantClearState();
}

void WidgetEventListener::Reflect(engine::ClassBuilder<WidgetEventListener>& b) {
  b.Field<&WidgetEventListener::interactable>("interactable", engine::kNoFlags,
                                              engine::Access::Private);
  b.Method<&WidgetEventListener::OnReturnedToPool>("OnReturnedToPool");
}

// Declared with the other node helpers; lives here because it switches the listeners.
void SceneNodeExtension::SetInteractable(engine::SceneNode* node, bool value) {
  // Only each listener's own flag changes; a locked canvas group still blocks input after a switch
  // to true.
  if (!node) return;
  auto listeners = CachedList<WidgetEventListener*>::Get();
  node->GetComponentsInChildren(*listeners, true);
  for (WidgetEventListener* l : *listeners) l->SetInteractable(value);
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::WidgetEventListener, engine::Behaviour, "Quarn.WidgetEventListener")
