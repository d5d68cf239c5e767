// Raycasters for world objects seen through the camera on their node: PhysicsRaycaster hits 3D
// colliders, Physics2DRaycaster 2D colliders, along the ray through the pointer between the
// camera's near and far planes. The layers are those the camera draws and the event mask lets
// through; the hits, nearest first, then sort with the UI's by camera depth and distance.
#pragma once

#include "engine/ui/events/base_raycaster.h"

namespace engine {

class PhysicsRaycaster : public BaseRaycaster {
 public:
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  Camera* EventCamera() const override;
  int EventMask() const { return eventMask_; }
  void SetEventMask(int mask) { eventMask_ = mask; }
  // The camera's culling mask and the event mask together.
  int FinalEventMask() const;

  ORLIN_REFLECT(PhysicsRaycaster);

 protected:
  // The ray through `screen` and its length; false when the camera is missing or the point lies
  // outside the camera's view.
  bool ComputeRayAndDistance(const PointerEventData& eventData, Ray& ray, float& distance) const;
  void AddHit(const PointerEventData& eventData, Component* collider, float distance,
              const glm::vec3& point, const glm::vec3& normal, std::vector<RaycastResult>& results);

 private:
  int eventMask_ = -1;
};

class Physics2DRaycaster final : public PhysicsRaycaster {
 public:
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  ORLIN_REFLECT(Physics2DRaycaster);
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::PhysicsRaycaster)
ORLIN_DECLARE_TYPE(engine::Physics2DRaycaster)
