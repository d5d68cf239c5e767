/*
 * Orders ray-cast hits by distance and picks the nearest from the sorted list, for 3D and 2D hits
 * alike. Both sorts share DistanceBefore, so NaN distances sort the same way in each. The caller's
 * vector is reordered in place.
 */
#include "foundation/extensions/raycast_extension.h"

#include <algorithm>

namespace Quarn {

void RaycastExtension::SortByDistance(std::vector<engine::RaycastHit>& hits) {
  std::stable_sort(hits.begin(), hits.end(), raycastSorter);
}

engine::RaycastHit RaycastExtension::ClosestHit(std::vector<engine::RaycastHit>& hits) {
  if (hits.empty()) return {};
  SortByDistance(hits);
  return hits.front();
}

void RaycastExtension::SortByDistance2D(std::vector<engine::RaycastHit2D>& hits) {
  std::stable_sort(hits.begin(), hits.end(),
                   [](const engine::RaycastHit2D& a, const engine::RaycastHit2D& b) {
                     return DistanceBefore(a.distance, b.distance);
                   });
}

engine::RaycastHit2D RaycastExtension::ClosestHit(
    std::vector<engine::RaycastHit2D>& hits,
    const std::vector<engine::Collider2D*>& ignoredColliders) {
  if (hits.empty()) return {};
  SortByDistance2D(hits);
  // The list is sorted by now, so the first hit not ignored is the nearest one.
  for (const engine::RaycastHit2D& hit : hits)
    if (std::find(ignoredColliders.begin(), ignoredColliders.end(), hit.collider.Get()) ==
        ignoredColliders.end())
      return hit;
  return {};
}

}  // namespace Quarn
