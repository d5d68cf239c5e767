/*
 * Converts screen and viewport points to world points on a UI rectangle, copies layouts, and finds
 * the list element nearest a scroll view's centre. A viewport point first becomes a screen point
 * and then takes the screen path, where the nearest canvas supplies the camera. Both conversions
 * answer (0, 0, 0) on failure, which looks the same as a hit at the origin.
 */
#include "foundation/extensions/rect_transform_extension.h"

#include <limits>

#include "engine/core/scene_node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"
#include "foundation/utilities/camera_utility.h"

namespace Quarn {

glm::vec3 RectTransformExtension::ScreenPointToWorldPoint(
    const engine::RectTransform* rectTransform, const glm::vec2& screenPosition) {
  const engine::Canvas* canvas = nullptr;
  // Starts at the node itself and climbs, stopping at the first canvas, so a nested canvas wins
  // over the outer one.
  for (const engine::SceneNode* n = rectTransform->Node(); n && !canvas; n = n->Parent())
    canvas = n->GetComponent<engine::Canvas>();
  if (!canvas) return glm::vec3(0.0f);
  return engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
             *rectTransform, screenPosition, canvas->WorldCamera())
      .value_or(glm::vec3(0.0f));
}

glm::vec3 RectTransformExtension::ViewportPointToWorldPoint(
    const engine::RectTransform* rectTransform, const glm::vec3& viewportPoint) {
  // This camera only turns viewport into screen coordinates; the ray is then cast with the
  // canvas's camera, which may be another one.
  const engine::Camera* camera = CameraUtility::FindCameraForLayer(rectTransform->Node()->Layer());
  if (!camera) return glm::vec3(0.0f);
  return ScreenPointToWorldPoint(rectTransform,
                                 glm::vec2(camera->ViewportToScreenPoint(viewportPoint)));
}

void RectTransformExtension::ApplyFrom(engine::RectTransform* rectTransform,
                                       const engine::RectTransform* other) {
  rectTransform->SetAnchoredPosition3D(other->AnchoredPosition3D());
  rectTransform->SetAnchorMax(other->AnchorMax());
  rectTransform->SetAnchorMin(other->AnchorMin());
  rectTransform->SetOffsetMax(other->OffsetMax());
  rectTransform->SetOffsetMin(other->OffsetMin());
  rectTransform->SetPivot(other->Pivot());
  rectTransform->SetSizeDelta(other->SizeDelta());
}

void RectTransformExtension::GetActivateChilds(const engine::Transform* transform,
                                               std::vector<engine::RectTransform*>& activeChilds) {
  for (std::size_t i = 0; i < transform->ChildCount(); ++i) {
    // Children with a plain transform give null here and are skipped.
    auto* rt = dynamic_cast<engine::RectTransform*>(transform->GetChild(i));
    if (rt && rt->Node()->ActiveInHierarchy()) activeChilds.push_back(rt);
  }
}

engine::Rect RectTransformExtension::GetWorldRect(const engine::RectTransform* rectTransform) {
  const auto corners = engine::RectTransformUtility::GetWorldCorners(*rectTransform);
  // Corners 0 and 2 are opposite, so for a rotated rectangle this is the span of one diagonal, not
  // the bounding box, and width or height can be negative.
  return engine::Rect(corners[0].x, corners[0].y, corners[2].x - corners[0].x,
                      corners[2].y - corners[0].y);
}

engine::RectTransform* ScrollRectExtension::GetClosestTransform(
    const engine::Component* scrollRect, const std::vector<engine::RectTransform*>& activeChilds) {
  const engine::RectTransform* own = scrollRect->Node()->GetRectTransform();
  if (!own || activeChilds.empty()) return nullptr;
  const glm::vec2 centre = RectTransformExtension::GetWorldRect(own).Center();
  engine::RectTransform* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (engine::RectTransform* rt : activeChilds) {
    const glm::vec2 d = RectTransformExtension::GetWorldRect(rt).Center() - centre;
    const float sq = glm::dot(d, d);
    // Squared distances order the same as true ones. Offsets (3, 4) and (0, 5) both give 25, and
    // the strict comparison keeps the first; `!best` accepts the first element whatever its
    // distance.
    if (!best || sq < bestDistance) {
      best = rt;
      bestDistance = sq;
    }
  }
  return best;
}

}  // namespace Quarn
