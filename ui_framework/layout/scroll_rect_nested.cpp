/*
 * Chooses once per drag, from its first movement, whether this view or the outer one scrolls. The
 * choice stays in routeToParent, so the later drag calls reach the view that saw the drag begin.
 */
#include "ui_framework/layout/scroll_rect_nested.h"

#include <cmath>

#include "engine/core/scene_node.h"

namespace Quarn {

void ScrollRectNested::Awake() {
  ScrollRect::Awake();
  // The search starts one node up because this view is itself a ScrollRect; a parent already set
  // is kept.
  if (!parentScrollRect && Node()->Parent())
    parentScrollRect = Node()->Parent()->GetComponentInParent<engine::ScrollRect>();
}

void ScrollRectNested::OnInitializePotentialDrag(engine::PointerEventData& e) {
  // Both views are prepared, as the direction is not known yet.
  if (parentScrollRect) parentScrollRect->OnInitializePotentialDrag(e);
  ScrollRect::OnInitializePotentialDrag(e);
}

void ScrollRectNested::OnBeginDrag(engine::PointerEventData& e) {
  const float dx = std::abs(e.delta.x), dy = std::abs(e.delta.y);
  // Both comparisons are strict, so an exact diagonal stays with this view.
  if ((!Horizontal() && dx > dy) || (!Vertical() && dx < dy)) {
    routeToParent = true;
    if (parentScrollRect) parentScrollRect->OnBeginDrag(e);
  } else {
    routeToParent = false;
    ScrollRect::OnBeginDrag(e);
  }
}

void ScrollRectNested::OnDrag(engine::PointerEventData& e) {
  if (routeToParent) {
    if (parentScrollRect) parentScrollRect->OnDrag(e);
  } else {
    ScrollRect::OnDrag(e);
  }
}

void ScrollRectNested::OnEndDrag(engine::PointerEventData& e) {
  if (routeToParent) {
    if (parentScrollRect) parentScrollRect->OnEndDrag(e);
  } else {
    ScrollRect::OnEndDrag(e);
  }
  routeToParent = false;
}

void ScrollRectNested::Reflect(engine::ClassBuilder<ScrollRectNested>& b) {
  ORLIN_PRIVATE_FIELDS(b, parentScrollRect)
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::ScrollRectNested, "Quarn.ScrollRectNested")
