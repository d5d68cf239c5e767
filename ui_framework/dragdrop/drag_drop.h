// Drag and drop of UI elements. A DragDropItem follows the pointer while dragged, drawn above
// everything under the drag layer (the DragDropRoot's node, else its canvas), and goes back to
// its parent unless it is dropped on a DragDropContainer, which takes it as a child. One item
// of a class is dragged at a time. With `clone` a copy is dragged: the item that took the press
// hands the rest of the gesture to its copy, which is unlisted and destroyed when it ends.
// AbstractDragDropItem is the base of item kinds that move themselves, gated by the nearest
// canvas group's interactable flag.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/graphic.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/core/weak_scene_behaviour_singleton.h"

namespace Quarn {

// Marks the node under which items are placed while they are dragged.
class DragDropRoot : public WeakSceneBehaviourSingleton<DragDropRoot> {
 public:
  ORLIN_REFLECT(DragDropRoot) { (void)builder; }
};

class DragDropItem : public CachedSceneBehaviour,
                     public engine::BeginDragHandler,
                     public engine::DragHandler,
                     public engine::EndDragHandler {
 public:
  // The pointer data is null when a drag ends without a pointer (dragging switched off).
  using DragEvent = engine::Event<DragDropItem*, engine::PointerEventData*>;
  DragEvent OnBeginDragging;
  DragEvent OnEndDragging;
  DragEvent OnDragging;

  bool IsDragging() const { return isDragging; }
  static bool IsAnyDrag() { return !draggedItems.empty(); }
  static const std::vector<DragDropItem*>& DraggedItems() { return draggedItems; }
  bool IsDraggable() const { return isDraggable; }
  // Switching dragging off during a drag ends it at once, without pointer data.
  void SetIsDraggable(bool value);
  bool Clone() const { return clone; }
  void SetClone(bool value) { clone = value; }
  bool DragOnSurfaces() const { return dragOnSurfaces; }
  void SetDragOnSurfaces(bool value) { dragOnSurfaces = value; }
  // The item dragging in this item's place: its copy while a cloned drag runs, else itself.
  DragDropItem* DraggedItem();
  // The node a drop on `node` moves: the copy of a cloned drag, else `node`.
  static engine::SceneNode* DraggedNodeOf(engine::SceneNode* node);

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  ORLIN_REFLECT(DragDropItem);

 protected:
  void OnCachedAwake() override;
  void OnDestroy() override;
  virtual void OnDragInternal(engine::PointerEventData*) {}
  virtual void OnDragStartInternal(engine::PointerEventData* e);
  virtual void OnStopDragInternal(engine::PointerEventData* e);

 private:
  void DragStep(engine::PointerEventData& e);
  void EndDrag(engine::PointerEventData* e);

  static inline std::vector<DragDropItem*> draggedItems;
  bool clone = false;
  bool dragOnSurfaces = true;
  bool isDragging = false;
  bool isDraggable = true;
  engine::Ref<engine::SceneNode> parent;  // where the item was before the drag
  engine::Ref<engine::RectTransform> draggingPlane;
  engine::Ref<engine::Graphic> graphic;
  engine::Ref<DragDropItem> activeClone;  // the copy a cloned drag is running on
};

class DragDropContainer : public CachedSceneBehaviour, public engine::DropHandler {
 public:
  void OnDrop(engine::PointerEventData& e) override;
  virtual bool IsAcceptingDrop(engine::SceneNode*) { return true; }
  // The node becomes the container's child where it was dropped (world position kept).
  virtual void AcceptDrop(engine::SceneNode* node);

  ORLIN_REFLECT(DragDropContainer) { (void)builder; }
};

class AbstractDragDropItem : public CachedSceneBehaviour,
                             public engine::BeginDragHandler,
                             public engine::DragHandler,
                             public engine::EndDragHandler {
 public:
  using DragEvent = engine::Event<AbstractDragDropItem*, engine::PointerEventData*>;
  DragEvent OnBeginDragging;
  DragEvent OnEndDragging;
  DragEvent OnDragging;

  bool IsDragging() const { return isDragging; }
  static bool IsAnyDrag() { return !draggedItems.empty(); }
  static const std::vector<AbstractDragDropItem*>& DraggedItems() { return draggedItems; }
  bool IsDraggable() const { return isDraggable; }
  void SetIsDraggable(bool value) { isDraggable = value; }
  // The nearest canvas group's interactable flag; true without one.
  bool Interactable();

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData&) override {}
  void OnEndDrag(engine::PointerEventData& e) override;

  ORLIN_REFLECT(AbstractDragDropItem);

 protected:
  AbstractDragDropItem() = default;
  void OnDestroy() override;
  virtual void OnDragInternal(engine::PointerEventData*) {}
  virtual void OnDragStartInternal(engine::PointerEventData* e);
  virtual void OnStopDragInternal(engine::PointerEventData*) {}
  void FireOnBeginDragging(engine::PointerEventData* e) { OnBeginDragging.Invoke(this, e); }
  void FireOnDragging(engine::PointerEventData* e) { OnDragging.Invoke(this, e); }
  void FireOnEndDrag(engine::PointerEventData* e) { OnEndDragging.Invoke(this, e); }

 private:
  static inline std::vector<AbstractDragDropItem*> draggedItems;
  bool clone = false;
  bool dragOnSurfaces = true;
  bool isDragging = false;
  bool isDraggable = true;
  engine::Ref<engine::SceneNode> parent;  // where the item was before the drag
  engine::Ref<engine::CanvasGroup> cachedCanvasGroup;
  bool canvasGroupLookedUp = false;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::DragDropRoot)
ORLIN_DECLARE_TYPE(Quarn::DragDropItem)
ORLIN_DECLARE_TYPE(Quarn::DragDropContainer)
ORLIN_DECLARE_TYPE(Quarn::AbstractDragDropItem)
