// A source of raycast hits for the event system: UI graphics of a canvas, or world objects.
// Live raycasters register themselves while enabled on an active node.
#pragma once

#include <climits>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/camera.h"
#include "engine/ui/events/event_data.h"

namespace engine {

class BaseRaycaster : public Behaviour {
 public:
  ~BaseRaycaster() override;
  virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
  // The camera the hits are seen through; null for screen-pixel (overlay) space.
  virtual Camera* EventCamera() const = 0;
  // Priorities between raycasters (higher sorts first); INT_MIN when they do not apply.
  virtual int SortOrderPriority() const { return INT_MIN; }
  virtual int RenderOrderPriority() const { return INT_MIN; }
  // The topmost raycaster above this one (depths compare only under one root).
  BaseRaycaster* RootRaycaster() const;

  static const std::vector<BaseRaycaster*>& LiveRaycasters();

  ORLIN_REFLECT(BaseRaycaster);

 protected:
  BaseRaycaster() = default;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::BaseRaycaster)
