// Sorting ray-cast hits by distance and picking the nearest.
#pragma once

#include <vector>

#include "engine/physics/rigid_body.h"

namespace Quarn {

class RaycastExtension {
 public:
  // Compares 3D hits by distance, ascending.
  struct RaycastSorter {
    bool operator()(const engine::RaycastHit& a, const engine::RaycastHit& b) const {
      return a.distance < b.distance;
    }
  };

  // In place, nearest first (hits at equal distances keep their order).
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
