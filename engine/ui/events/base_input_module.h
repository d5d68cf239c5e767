// The base of the input modules an event system runs: turns the frame's input into events.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/events/event_data.h"

namespace engine {

class EventSystem;

class BaseInputModule : public Behaviour {
 public:
  virtual void Process() = 0;
  virtual void UpdateModule() {}
  virtual bool IsPointerOverGameObject(int pointerId) const {
    (void)pointerId;
    return false;
  }
  EventSystem* GetEventSystem() const;

  // Sends exit to the elements the pointer leaves and enter to those it enters, each up to the
  // common ancestor of the old and the new element; `newEnter` null leaves them all.
  static void HandlePointerExitAndEnter(PointerEventData& data, SceneNode* newEnter);
  // The first valid hit.
  static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results);

  ORLIN_REFLECT(BaseInputModule);

 protected:
  BaseInputModule() = default;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::BaseInputModule)
