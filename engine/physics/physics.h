// Queries against the live colliders: rays in 3D, points and rays in 2D. A layer mask keeps the
// colliders whose node's layer bit is set; trigger colliders count unless asked otherwise.
// Degenerate input (a zero or non-finite direction, a non-finite origin or point) hits nothing.
#pragma once

#include <optional>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/render/geometry.h"

namespace engine {

inline constexpr int kAllLayers = -1;

class Physics {
 public:
  Physics() = delete;
  // Every hit within `maxDistance`, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITY,
                                            int layerMask = kAllLayers, bool hitTriggers = true);
  // The nearest hit, if any.
  static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = INFINITY,
                                           int layerMask = kAllLayers, bool hitTriggers = true);
};

class Physics2D {
 public:
  Physics2D() = delete;
  // The colliders containing `point`.
  static std::vector<Collider2D*> OverlapPointAll(const glm::vec2& point,
                                                  int layerMask = kAllLayers);
  // Where a 3D ray meets each 2D collider's plane (z of its node) inside the collider, nearest
  // first; `distance` is along the ray.
  static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray,
                                                         float maxDistance = INFINITY,
                                                         int layerMask = kAllLayers);
};

}  // namespace engine
