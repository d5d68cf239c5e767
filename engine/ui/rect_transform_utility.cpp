/*
 * Carries points between the screen, a rectangle's plane and other local spaces, keeping nothing
 * between calls. The hit test is a chain: a screen point becomes a ray, the ray meets the
 * rectangle's plane in world space, and that point goes into local space to be compared with the
 * laid-out rectangle. A ray parallel to the plane ends the chain early with an empty result, which
 * the hit test turns into false. Boxes go the other way, from each rectangle's world corners into
 * the local space of the root.
 */
#include "engine/ui/rect_transform_utility.h"

#include <cmath>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"

namespace engine {

Rect RectTransformUtility::GetRect(const RectTransform& rt) {
  const glm::vec2 size = rt.RectSize();
  const glm::vec2 min = rt.RectMin();
  return Rect(min.x, min.y, size.x, size.y);
}

std::array<glm::vec3, 4> RectTransformUtility::GetWorldCorners(const RectTransform& rt) {
  const Rect r = GetRect(rt);
  const glm::mat4 m = rt.LocalToWorldMatrix();
  auto map = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  return {map(r.xMin(), r.yMin()), map(r.xMin(), r.yMax()), map(r.xMax(), r.yMax()),
          map(r.xMax(), r.yMin())};
}

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, const glm::vec2& screenPoint) {
  return camera ? camera->ScreenPointToRay(glm::vec3(screenPoint, 0.0f))
                : Ray{glm::vec3(screenPoint, -100.0f), glm::vec3(0, 0, 1)};
}

std::optional<glm::vec3> RectTransformUtility::ScreenPointToWorldPointInRectangle(
    const RectTransform& rt, const glm::vec2& screenPoint, const Camera* camera) {
  const Ray ray = ScreenPointToRay(camera, screenPoint);
  // The sign of the normal does not matter, because it appears in both dot products of the
  // division and cancels out.
  const glm::vec3 normal = rt.Rotation() * glm::vec3(0, 0, -1);
  const glm::vec3 origin = rt.Position();
  const float denom = glm::dot(ray.direction, normal);
  if (std::abs(denom) < 1e-6f) return std::nullopt;
  // For an overlay ray from z -100 along +z and an unrotated rectangle at z 0, this is -100 / -1 =
  // 100, which lands on z 0. A negative t is accepted, so a plane behind the ray's origin is met
  // as well.
  const float t = glm::dot(origin - ray.origin, normal) / denom;
  return ray.GetPoint(t);
}

std::optional<glm::vec2> RectTransformUtility::ScreenPointToLocalPointInRectangle(
    const RectTransform& rt, const glm::vec2& screenPoint, const Camera* camera) {
  const auto world = ScreenPointToWorldPointInRectangle(rt, screenPoint, camera);
  if (!world) return std::nullopt;
  return glm::vec2(rt.InverseTransformPoint(*world));
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rt,
                                                        const glm::vec2& screenPoint,
                                                        const Camera* camera) {
  const auto local = ScreenPointToLocalPointInRectangle(rt, screenPoint, camera);
  if (!local || !std::isfinite(local->x) || !std::isfinite(local->y)) return false;
  const Rect r = GetRect(rt);
  // Inclusive on all edges, so that adjoining elements leave no gap a tap falls through.
  return local->x >= r.xMin() && local->x <= r.xMax() && local->y >= r.yMin() &&
         local->y <= r.yMax();
}

namespace {
void Collect(const Transform& t, std::vector<const RectTransform*>& out) {
  // A plain transform adds nothing itself, but its children are still visited, so rectangles below
  // it count.
  if (const auto* rt = dynamic_cast<const RectTransform*>(&t)) out.push_back(rt);
  for (std::size_t i = 0; i < t.ChildCount(); ++i) Collect(*t.GetChild(i), out);
}
}  // namespace

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(const Transform& root,
                                                                  const Transform& child) {
  std::vector<const RectTransform*> rects;
  Collect(child, rects);
  if (rects.empty()) return Bounds();
  const glm::mat4 toRoot = root.WorldToLocalMatrix();
  bool first = true;
  Bounds out;
  for (const RectTransform* rt : rects)
    for (const glm::vec3& corner : GetWorldCorners(*rt)) {
      glm::vec3 p = glm::vec3(toRoot * glm::vec4(corner, 1.0f));
      // The first corner starts the box at zero size; growing a default box instead would mix its
      // own position into the result.
      if (first) {
        out = Bounds(p, glm::vec3(0.0f));
        first = false;
      } else {
        out.Encapsulate(p);
      }
    }
  return out;
}

}  // namespace engine
