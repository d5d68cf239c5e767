// The pointer and selection reports of one UI element as seven multicast callbacks carrying
// the element's node, gated by the listener's own flag and by the canvas groups above it.
// Code never adds it by hand: WidgetEventListener::Get(node) finds or adds it.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/events/event_handlers.h"

namespace Quarn {

class WidgetEventListener final : public engine::Behaviour,
                                  public engine::PointerEnterHandler,
                                  public engine::PointerExitHandler,
                                  public engine::PointerDownHandler,
                                  public engine::PointerUpHandler,
                                  public engine::PointerClickHandler,
                                  public engine::SelectHandler,
                                  public engine::DeselectHandler,
                                  public engine::CanvasGroupChangedHandler {
 public:
  using VoidDelegate = engine::Event<engine::SceneNode*>;
  using BoolDelegate = engine::Event<engine::SceneNode*, bool>;

  BoolDelegate onSelect;
  BoolDelegate onPointerPress;
  VoidDelegate onPointerClick;
  VoidDelegate onPointerDown;
  VoidDelegate onPointerUp;
  VoidDelegate onPointerEnter;
  VoidDelegate onPointerExit;

  // The listener on `node` (owned by it), added when there is none; null for no node.
  static WidgetEventListener* Get(engine::SceneNode* node);

  bool Interactable() const { return interactable; }
  void SetInteractable(bool value) { interactable = value; }
  virtual bool IsInteractable() const { return groupsAllowInteraction && interactable; }
  // Active, enabled, and held with the pointer over it.
  bool IsPressed() const;
  bool IsPointerInside() const { return isPointerInside; }
  bool IsPointerDown() const { return isPointerDown; }
  bool HasSelection() const { return hasSelection; }
  bool GroupsAllowInteraction() const { return groupsAllowInteraction; }

  // Forgets the pointer and selection without raising anything.
  virtual void InstantClearState();
  // Back to a fresh listener when its pooled node is taken back: interactable, clear state and
  // no subscribers.
  void OnReturnedToPool();

  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnSelect(engine::BaseEventData& e) override;
  void OnDeselect(engine::BaseEventData& e) override;
  void OnCanvasGroupChanged() override;

  ORLIN_REFLECT(WidgetEventListener);

 protected:
  // A listener enabled under a locked group must not take input until the next group change,
  // so the groups are read on every enable as well.
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool EvaluateGroups();

  bool interactable = true;
  bool isPointerInside = false;
  bool isPointerDown = false;
  bool hasSelection = false;
  bool groupsAllowInteraction = true;
  std::vector<engine::CanvasGroup*> m_CanvasGroupCache;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::WidgetEventListener)
