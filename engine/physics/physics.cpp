/*
 * Answers queries by asking the live colliders one after another, with no spatial index, so the
 * cost grows with their number. Unusable input returns an empty result before the loop. The layer
 * mask, and in 3D the trigger flag, are checked before the shape's own virtual test. Ray
 * directions are normalised once up front, which makes distances world units and meets what the
 * shape tests expect.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/layer_mask.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
// A layer outside 0 to 31 matches no mask, not even kAllLayers.
bool InMask(const Component& c, int layerMask) {
  const int layer = c.Node()->Layer();
  return layer >= 0 && layer < 32 && LayerMask(layerMask).Contains(layer);
}

// An infinite reach passes, but a negative or NaN one does not. The zero-length check must come
// before Normalised, which would divide by that length.
bool SaneRay(const Ray& ray, float maxDistance) {
  const glm::vec3& o = ray.origin;
  const glm::vec3& d = ray.direction;
  return std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z) && std::isfinite(d.x) &&
         std::isfinite(d.y) && std::isfinite(d.z) && glm::dot(d, d) > 0.0f &&
         !std::isnan(maxDistance) && maxDistance >= 0.0f;
}

Ray Normalised(Ray ray) {
  ray.direction = glm::normalize(ray.direction);
  return ray;
}
}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Ray& input, float maxDistance, int layerMask,
                                            bool hitTriggers) {
  std::vector<RaycastHit> hits;
  if (!SaneRay(input, maxDistance)) return hits;
  const Ray ray = Normalised(input);
  for (Collider* c : Collider::Live()) {
    if (!InMask(*c, layerMask) || (c->IsTrigger() && !hitTriggers)) continue;
    RaycastHit hit;
    if (!c->Raycast(ray, maxDistance, hit)) continue;
    hit.collider = c;
    hits.push_back(hit);
  }
  // Stable sorting keeps equal distances in Live() order, which also settles which collider
  // Raycast returns on a tie.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask,
                                           bool hitTriggers) {
  std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask, hitTriggers);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const glm::vec2& point, int layerMask) {
  std::vector<Collider2D*> found;
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return found;
  for (Collider2D* c : Collider2D::Live())
    if (InMask(*c, layerMask) && c->OverlapPoint(point)) found.push_back(c);
  return found;
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& input, float maxDistance,
                                                           int layerMask) {
  std::vector<RaycastHit2D> hits;
  if (!SaneRay(input, maxDistance)) return hits;
  const Ray ray = Normalised(input);
  if (ray.direction.z == 0.0f) return hits;  // runs along the planes
  for (Collider2D* c : Collider2D::Live()) {
    if (!InMask(*c, layerMask)) continue;
    // Steps along the ray to the node's z: from z -10 with direction z 1, a node at z 5 is 15
    // away.
    const float dist = (c->Node()->GetTransform()->Position().z - ray.origin.z) / ray.direction.z;
    // Written as a negation so that a NaN distance is skipped too.
    if (!(dist >= 0.0f) || dist > maxDistance) continue;
    const glm::vec2 point(ray.GetPoint(dist));
    if (!c->OverlapPoint(point)) continue;
    RaycastHit2D hit;
    hit.point = point;
    hit.distance = dist;
    // A hit at 10 with a reach of 20 gives 0.5; an infinite or zero reach has no meaningful share
    // and gives 0.
    hit.fraction = std::isfinite(maxDistance) && maxDistance > 0 ? dist / maxDistance : 0.0f;
    hit.collider = c;
    hits.push_back(hit);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    return a.distance < b.distance;
  });
  return hits;
}

}  // namespace engine
