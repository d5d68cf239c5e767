// Scene-wide lighting: the ambient light the lit shader adds to every lit surface.
#pragma once

#include <glm/glm.hpp>

namespace engine {

class RenderSettings {
 public:
  // RGBA, 0 to 1; (0.25, 0.25, 0.25, 1) until set. Reset with the engine.
  static glm::vec4 AmbientLight();
  static void SetAmbientLight(const glm::vec4& colour);
  static void Reset();
};

}  // namespace engine
