// Sorting ray-cast hits by distance and picking the nearest.
#pragma once

#include <cmath>
#include <vector>

#include "engine/physics/rigid_body.h"

namespace Quarn {

class RaycastExtension {
 public:
  // Distances ascending, a not-a-number distance before every number (as the platform's float
  // comparison orders it): a strict weak order even with NaN.
  static bool DistanceBefore(float a, float b) { return std::isnan(a) ? !std::isnan(b) : a < b; }
  // Compares 3D hits by distance, ascending.
  struct RaycastSorter {
    bool operator()(const engine::RaycastHit& a, const engine::RaycastHit& b) const {
      return DistanceBefore(a.distance, b.distance);
    }
  };

  // In place, nearest first (hits at equal distances keep their order; NaN distances first).
  static void SortByDistance(std::vector<engine::RaycastHit>& hits);
  // An empty hit for no hits; otherwise sorts `hits` in place and returns the nearest.
  static engine::RaycastHit ClosestHit(std::vector<engine::RaycastHit>& hits);

  static void SortByDistance2D(std::vector<engine::RaycastHit2D>& hits);
  // As ClosestHit, skipping hits on the ignored colliders (an empty hit when all are ignored).
  static engine::RaycastHit2D ClosestHit(std::vector<engine::RaycastHit2D>& hits,
                                         const std::vector<engine::Collider2D*>& ignoredColliders);

 private:
  static inline const RaycastSorter raycastSorter{};
};

}  // namespace Quarn
