/*
 * Casts a ray from the camera on the same node through the pointer and reports the colliders it
 * meets. Both Raycast methods take the ray and its length from ComputeRayAndDistance, query 3D or
 * 2D physics with FinalEventMask and pass each hit to AddHit, which appends it to the caller's
 * list. A missing or disabled camera ends either one before the query.
 */
#include "engine/ui/events/physics_raycaster.h"

#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

ORLIN_DEFINE_TYPE(engine::PhysicsRaycaster, engine::BaseRaycaster,
                  "Engine.EventSystems.PhysicsRaycaster")
ORLIN_DEFINE_TYPE(engine::Physics2DRaycaster, engine::PhysicsRaycaster,
                  "Engine.EventSystems.Physics2DRaycaster")

namespace engine {

void PhysicsRaycaster::Reflect(ClassBuilder<PhysicsRaycaster>& b) {
  b.Field<&PhysicsRaycaster::eventMask_>("m_EventMask");
}

void Physics2DRaycaster::Reflect(ClassBuilder<Physics2DRaycaster>&) {}

Camera* PhysicsRaycaster::EventCamera() const {
  Camera* c = GetComponent<Camera>();
  return c && c->IsActiveAndEnabled() ? c : nullptr;
}

// A layer needs its bit in both masks: culling mask 0111 and event mask 0101 leave 0101. The
// default event mask of -1 has every bit set, so the camera alone decides.
int PhysicsRaycaster::FinalEventMask() const {
  const Camera* c = EventCamera();
  return c ? c->CullingMask() & eventMask_ : 0;
}

bool PhysicsRaycaster::ComputeRayAndDistance(const PointerEventData& eventData, Ray& ray,
                                             float& distance) const {
  const Camera* cam = EventCamera();
  if (!cam) return false;
  const glm::vec2 p = eventData.position;
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !cam->PixelRect().Contains(p)) return false;
  ray = cam->ScreenPointToRay(glm::vec3(p, 0.0f));
  // From the near plane along the ray to the far plane.
  const glm::vec3 forward = cam->Node()->GetTransform()->Forward();
  const float along = glm::dot(ray.direction, forward);
  // Written as a negated test so that a NaN fails too, as does a ray at right angles to the view,
  // which would divide by zero below.
  if (!(along > 0.0f)) return false;
  // A slanted ray must run further to reach the far plane: with planes at 1 and 101 and along at
  // 0.5, the length is 200, not 100.
  distance = (cam->FarClipPlane() - cam->NearClipPlane()) / along;
  return std::isfinite(distance) && distance > 0.0f;
}

void PhysicsRaycaster::AddHit(const PointerEventData& eventData, Component* collider,
                              float distance, const glm::vec3& point, const glm::vec3& normal,
                              std::vector<RaycastResult>& results) {
  RaycastResult r;
  r.node = collider->Node();
  r.module = this;
  r.distance = distance;
  // Taken before the push, so it is the hit's own position in the list.
  r.index = static_cast<int>(results.size());
  r.worldPosition = point;
  r.worldNormal = normal;
  r.screenPosition = eventData.position;
  results.push_back(r);
}

void PhysicsRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& results) {
  Ray ray;
  float distance = 0.0f;
  if (!ComputeRayAndDistance(eventData, ray, distance)) return;
  for (const RaycastHit& hit : Physics::RaycastAll(ray, distance, FinalEventMask()))
    AddHit(eventData, hit.collider.Get(), hit.distance, hit.point, hit.normal, results);
}

void Physics2DRaycaster::Raycast(const PointerEventData& eventData,
                                 std::vector<RaycastResult>& results) {
  Ray ray;
  float distance = 0.0f;
  if (!ComputeRayAndDistance(eventData, ray, distance)) return;
  // The world point is worked out on the ray at the hit distance, and the normal is the reversed
  // ray direction, so it points back towards the camera.
  for (const RaycastHit2D& hit : Physics2D::GetRayIntersectionAll(ray, distance, FinalEventMask()))
    AddHit(eventData, hit.collider.Get(), hit.distance, ray.GetPoint(hit.distance), -ray.direction,
           results);
}

}  // namespace engine
