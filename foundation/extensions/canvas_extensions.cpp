/*
 * Projects a world point through a camera and re-expresses it relative to the canvas centre.
 */
#include "foundation/extensions/canvas_extensions.h"

#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"

namespace Quarn {

glm::vec2 CanvasExtensions::WorldToCanvas(const engine::Canvas* canvas,
                                          const glm::vec3& worldPosition,
                                          const engine::Camera* camera) {
  if (!camera) camera = engine::Camera::Main();
  const engine::RectTransform* rt = canvas ? canvas->Node()->GetRectTransform() : nullptr;
  if (!camera || !rt) {
    engine::Debug::LogError("WorldToCanvas needs a camera and a canvas with a rectangle transform",
                            canvas);
    return glm::vec2(0.0f);
  }
  // Viewport coordinates start at a corner, so half the size is subtracted: (0.75, 0.5) on an 800
  // by 600 canvas gives (200, 0).
  const glm::vec3 v = camera->WorldToViewportPoint(worldPosition);
  const glm::vec2 s = rt->SizeDelta();
  return {v.x * s.x - s.x * 0.5f, v.y * s.y - s.y * 0.5f};
}

}  // namespace Quarn
