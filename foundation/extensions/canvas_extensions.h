// Helpers on canvases.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace Quarn {

class CanvasExtensions {
 public:
  // The world point as a point relative to the canvas centre, in the units of the canvas's size
  // delta, seen through `camera` (the main camera when null). (0, 0), with an error logged,
  // when there is no camera.
  static glm::vec2 WorldToCanvas(const engine::Canvas* canvas, const glm::vec3& worldPosition,
                                 const engine::Camera* camera = nullptr);
};

}  // namespace Quarn
