/*
 * Sorts pointer events into single and double clicks. A click must first pass the drag distance
 * check and ValidateClick; it then completes a pending wait as a double click, starts that wait,
 * or is handled at once when the wait time is zero. The held tasklet doubles as the mark that a
 * first click is outstanding.
 */
#include "world/scene/abstract_clickable_scene_behaviour.h"

#include <glm/geometric.hpp>

#include "foundation/jobs/tasklet.h"
#include "world/scene/world_input_gate.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::AbstractClickableSceneBehaviour, Quarn::CachedSceneBehaviour,
                  "Orlin.GameLogic.AbstractClickableSceneBehaviour")

namespace Orlin::GameLogic {

void AbstractClickableSceneBehaviour::Reflect(
    engine::ClassBuilder<AbstractClickableSceneBehaviour>& b) {
  b.Method<&AbstractClickableSceneBehaviour::OnReturnedToPool>("OnReturnedToPool");
}

void AbstractClickableSceneBehaviour::OnPointerClick(engine::PointerEventData& eventData) {
  if (currentlyDragging) {
    const glm::vec2 moved = eventData.position - dragStartPosition;
    // Squared lengths are compared, which needs no root: a move of (6, 8) gives 36 + 64 = 100,
    // which reaches 10 * 10 and drops the click.
    if (glm::dot(moved, moved) >= kDragThresholdPixels * kDragThresholdPixels) return;
  }
  if (!ValidateClick(eventData)) return;
  if (doubleClickTasklet) {
    doubleClickTasklet->KillTasklet();
    doubleClickTasklet.reset();
    HandleDoubleClickEvent(eventData);
    return;
  }
  if (DoubleClickTime() > 0) {
    // Copied by value because the callback runs after this call has returned, when the reference
    // may no longer be valid.
    engine::PointerEventData first = eventData;
    doubleClickTasklet = Quarn::Tasklet::WaitForSecondsRealtime(DoubleClickTime(), [this, first] {
      doubleClickTasklet.reset();
      HandleClickEvent(first);
    });
    return;
  }
  HandleClickEvent(eventData);
}

void AbstractClickableSceneBehaviour::OnBeginDrag(engine::PointerEventData& eventData) {
  currentlyDragging = true;
  dragStartPosition = eventData.position;
}

void AbstractClickableSceneBehaviour::OnEndDrag(engine::PointerEventData&) {
  currentlyDragging = false;
}

void AbstractClickableSceneBehaviour::OnDrag(engine::PointerEventData&) {}

bool AbstractClickableSceneBehaviour::ValidateClick(const engine::PointerEventData&) const {
  return !WorldInputGate::IsPendingTransition() && !WorldInputGate::IsInputBlocked() &&
         isInteractable;
}

void AbstractClickableSceneBehaviour::OnReturnedToPool() {
  currentlyDragging = false;
  dragStartPosition = glm::vec2(0.0f);
  isInteractable = true;
}

}  // namespace Orlin::GameLogic
