// The base of every tappable world object: turns the pointer events on the object into a single
// or a double click, and drops the click that ends a drag of the camera.
#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "engine/ui/events/event_data.h"
#include "engine/ui/events/event_handlers.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn {
class Tasklet;
}

namespace Orlin::GameLogic {

class AbstractClickableSceneBehaviour : public Quarn::CachedSceneBehaviour,
                                        public engine::PointerClickHandler,
                                        public engine::BeginDragHandler,
                                        public engine::DragHandler,
                                        public engine::EndDragHandler {
 public:
  ORLIN_REFLECT(AbstractClickableSceneBehaviour);

  // A drag of this many pixels or more ends without a click.
  static constexpr float kDragThresholdPixels = 10.0f;

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;

  // Seconds to wait for a second click; 0: every click is handled at once.
  virtual float DoubleClickTime() const { return 0; }
  // No menu transition pending and the object interactable.
  virtual bool ValidateClick(const engine::PointerEventData& eventData) const;

  bool IsInteractable() const { return isInteractable; }
  void SetInteractable(bool interactable) { isInteractable = interactable; }
  // The pool's message on taking the object back.
  void OnReturnedToPool();

 protected:
  AbstractClickableSceneBehaviour() = default;
  virtual void HandleClickEvent(const engine::PointerEventData& eventData) = 0;
  virtual void HandleDoubleClickEvent(const engine::PointerEventData&) {}

 private:
  bool currentlyDragging = false;
  glm::vec2 dragStartPosition{0.0f};
  bool isInteractable = true;
  std::shared_ptr<Quarn::Tasklet> doubleClickTasklet;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::AbstractClickableSceneBehaviour)
