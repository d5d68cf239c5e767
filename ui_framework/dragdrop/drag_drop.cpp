/*
 * Moves scene nodes with the pointer and drops them into containers. Starting a drag remembers the
 * item's parent, lifts the node to a drag layer where there is one, and lists it in draggedItems;
 * ending it unlists the item and then settles where it goes. A DragDropItem with `clone` set stays
 * in place and forwards its later drag events to a copy through activeClone. Containers adopt the
 * dragged node in OnDrop.
 */
#include "ui_framework/dragdrop/drag_drop.h"

#include <algorithm>

#include "engine/core/clone.h"
#include "engine/core/scene_node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/base_raycaster.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/rect_transform_utility.h"
#include "foundation/extensions/scene_node_extension.h"

namespace Quarn {

namespace {

template <class T>
void Unlist(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <class T>
void ListOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

const engine::Camera* PressCamera(const engine::PointerEventData& e) {
  const engine::BaseRaycaster* m = e.pointerPressRaycast.module;
  return m ? m->EventCamera() : nullptr;
}

bool HoversAContainer(const engine::PointerEventData* e) {
  // A drag ended by code passes no event, which counts as hovering no container, so the item goes
  // back to its parent.
  if (!e) return false;
  for (const auto& node : e->hovered)
    if (node && node->GetComponent<DragDropContainer>()) return true;
  return false;
}

// Back under the parent it had before the drag, keeping its world position; the layout it left
// is laid out again.
void ReturnToParent(engine::SceneNode* item, engine::SceneNode* parent, bool toParent) {
  // With `toParent` false the item stays where it is, but the old parent's layout is still marked
  // dirty.
  if (toParent && parent) item->SetParent(parent, true);
  if (!parent) return;
  if (auto* group = parent->GetComponentInParent<engine::LayoutGroup>()) group->SetDirty();
}

engine::SceneNode* DragLayer(engine::Canvas* canvas) {
  // A DragDropRoot takes precedence over the item's own canvas.
  if (DragDropRoot* root = DragDropRoot::Instance()) return root->Node();
  return canvas ? canvas->Node() : nullptr;
}

}  // namespace

// --- DragDropItem ---

void DragDropItem::OnCachedAwake() {
  graphic = Node()->GetComponent<engine::Graphic>();
}

void DragDropItem::OnDestroy() {
  Unlist(draggedItems, this);
}

DragDropItem* DragDropItem::DraggedItem() {
  return activeClone ? activeClone.Get() : this;
}

engine::SceneNode* DragDropItem::DraggedNodeOf(engine::SceneNode* node) {
  if (!node) return nullptr;
  auto* item = node->GetComponent<DragDropItem>();
  // The event names the pressed node; for a cloning item the node to drop is the copy.
  return item ? item->DraggedItem()->Node() : node;
}

void DragDropItem::SetIsDraggable(bool value) {
  // The drag must end before isDraggable changes, because EndDrag returns early once it is false
  // and the item would stay listed and off its parent.
  if (!value && isDragging) EndDrag(nullptr);
  if (!value && activeClone && activeClone->isDragging) activeClone->EndDrag(nullptr);
  isDraggable = value;
}

void DragDropItem::OnBeginDrag(engine::PointerEventData& e) {
  if (!isDraggable || IsAnyDrag()) return;
  if (!clone) {
    OnDragStartInternal(&e);
    return;
  }
  engine::Transform* t = Node()->GetTransform();
  engine::SceneNode* copy =
      engine::Instantiate(Node(), t->Position(), t->Rotation(), Node()->Parent());
  auto* item = copy ? copy->GetComponent<DragDropItem>() : nullptr;
  if (!item) return;
  item->clone = true;
  // Starts the copy directly: its OnBeginDrag would make yet another copy, since `clone` is set on
  // it.
  item->OnDragStartInternal(&e);
  if (item->isDragging) activeClone = item;
}

void DragDropItem::OnDragStartInternal(engine::PointerEventData* e) {
  engine::Canvas* canvas = Node()->GetComponentInParent<engine::Canvas>();
  if (!canvas || !e) return;
  // Otherwise the item under the pointer could catch the raycasts meant to find a drop target.
  if (graphic) graphic->SetRaycastTarget(false);
  isDragging = true;
  // Must be read before SetParent below, as it is where the item returns to.
  parent = Node()->Parent();
  if (engine::SceneNode* layer = DragLayer(canvas)) Node()->SetParent(layer, false);
  // The count already includes this node: among 5 children it gets index 4, the last.
  if (engine::SceneNode* p = Node()->Parent())
    Node()->SetSiblingIndex(static_cast<int>(p->ChildCount()) - 1);  // drawn on top
  draggingPlane = dragOnSurfaces ? Node()->GetRectTransform() : canvas->Node()->GetRectTransform();
  ListOnce(draggedItems, this);
  OnBeginDragging.Invoke(this, e);
  DragStep(*e);
}

void DragDropItem::OnDrag(engine::PointerEventData& e) {
  if (activeClone) {
    activeClone->OnDrag(e);
    return;
  }
  DragStep(e);
}

void DragDropItem::DragStep(engine::PointerEventData& e) {
  if (!isDraggable || !isDragging) return;
  // A node without a rect transform under the pointer leaves the previous plane in use.
  if (dragOnSurfaces && e.pointerEnter)
    if (engine::RectTransform* over = e.pointerEnter->GetRectTransform()) draggingPlane = over;
  if (draggingPlane) {
    // When the screen point cannot be projected onto the plane, the item keeps its position, but
    // the dragging callbacks below still run.
    if (auto world = engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
            *draggingPlane, e.position, PressCamera(e))) {
      Node()->GetTransform()->SetPosition(*world);
      Node()->GetTransform()->SetRotation(draggingPlane->Rotation());
    }
  }
  OnDragging.Invoke(this, &e);
  OnDragInternal(&e);
}

void DragDropItem::OnEndDrag(engine::PointerEventData& e) {
  if (activeClone) {
    DragDropItem* copy = activeClone.Get();
    // Cleared before the copy ends its drag, so DraggedItem already returns this item while the
    // copy's handlers run.
    activeClone = nullptr;
    copy->OnEndDrag(e);
    return;
  }
  EndDrag(&e);
}

void DragDropItem::EndDrag(engine::PointerEventData* e) {
  if (!isDraggable || !isDragging) return;
  // Cleared before the callbacks, so a handler that calls SetIsDraggable(false) does not end the
  // same drag twice.
  isDragging = false;
  Unlist(draggedItems, this);
  OnStopDragInternal(e);
  if (graphic) graphic->SetRaycastTarget(true);
  OnEndDragging.Invoke(this, e);
  // Destruction comes last so that the handlers above still have the copy's node to work with.
  if (clone) SceneNodeExtension::Destroy(Node());
}

void DragDropItem::OnStopDragInternal(engine::PointerEventData* e) {
  ReturnToParent(Node(), parent.Get(), !HoversAContainer(e));
}

void DragDropItem::Reflect(engine::ClassBuilder<DragDropItem>& b) {
  ORLIN_PRIVATE_FIELDS(b, clone, dragOnSurfaces, isDraggable)
}

// --- DragDropContainer ---

void DragDropContainer::OnDrop(engine::PointerEventData& e) {
  engine::SceneNode* dropped = DragDropItem::DraggedNodeOf(e.pointerDrag.Get());
  // Refuses a container that is the dragged node or lies inside it, since adopting its own
  // ancestor would make a cycle in the scene tree.
  if (!dropped || dropped == Node() || Node()->IsChildOf(dropped)) return;
  if (IsAcceptingDrop(dropped)) AcceptDrop(dropped);
}

void DragDropContainer::AcceptDrop(engine::SceneNode* node) {
  if (node) node->SetParent(Node(), true);
}

// --- AbstractDragDropItem ---

void AbstractDragDropItem::OnDestroy() {
  Unlist(draggedItems, this);
}

bool AbstractDragDropItem::Interactable() {
  // The flag also remembers a failed search. The group found first stays in use even if the item
  // later moves under another.
  if (!canvasGroupLookedUp) {
    cachedCanvasGroup = Node()->GetComponentInParent<engine::CanvasGroup>();
    canvasGroupLookedUp = true;
  }
  return !cachedCanvasGroup || cachedCanvasGroup->Interactable();
}

void AbstractDragDropItem::OnBeginDrag(engine::PointerEventData& e) {
  if (!isDraggable || IsAnyDrag() || !Interactable()) return;
  OnDragStartInternal(&e);
}

// Needs no canvas, unlike DragDropItem: without a DragDropRoot the item stays under its parent and
// just becomes the last sibling.
void AbstractDragDropItem::OnDragStartInternal(engine::PointerEventData* e) {
  isDragging = true;
  parent = Node()->Parent();
  if (DragDropRoot* root = DragDropRoot::Instance()) Node()->SetParent(root->Node(), false);
  if (Node()->Parent())
    Node()->SetSiblingIndex(static_cast<int>(Node()->Parent()->ChildCount()) - 1);
  ListOnce(draggedItems, this);
  FireOnBeginDragging(e);
  // Runs a first drag step at once, so the item need not wait for the next pointer event.
  if (e) OnDrag(*e);
}

void AbstractDragDropItem::OnEndDrag(engine::PointerEventData& e) {
  if (!isDraggable || !isDragging) return;
  isDragging = false;
  Unlist(draggedItems, this);
  // The item is settled before the end of the drag is announced.
  OnStopDragInternal(&e);
  FireOnEndDrag(&e);
}

void AbstractDragDropItem::Reflect(engine::ClassBuilder<AbstractDragDropItem>& b) {
  ORLIN_PRIVATE_FIELDS(b, clone, dragOnSurfaces, isDraggable)
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::DragDropRoot, "Quarn.DragDropRoot")
ORLIN_CLASS(Quarn::DragDropItem, "Quarn.DragDropItem")
ORLIN_CLASS(Quarn::DragDropContainer, "Quarn.DragDropContainer")
ORLIN_CLASS(Quarn::AbstractDragDropItem, "Quarn.AbstractDragDropItem")
