// Touch movement scaled to the frame: in screen fractions or in inches.
#pragma once

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/time.h"
#include "engine/render/screen.h"

namespace Quarn {

class TouchExtension {
 public:
  // The touch's position change scaled by (frame time / the touch's own time since its last
  // change; 1 when that is not finite), divided by the screen size in pixels.
  static glm::vec2 GetNormalizedDelta(const glm::vec2& deltaPosition, float deltaTime) {
    const glm::vec2 d = deltaPosition * FrameFactor(deltaTime);
    return {d.x / static_cast<float>(engine::Screen::Width()),
            d.y / static_cast<float>(engine::Screen::Height())};
  }
  // The same scaled change divided by the screen's dots per inch.
  static glm::vec2 GetDpiDelta(const glm::vec2& deltaPosition, float deltaTime) {
    return deltaPosition * FrameFactor(deltaTime) / engine::Screen::Dpi();
  }
  // For touch records with `deltaPosition` and `deltaTime` members.
  template <class Touch>
  static glm::vec2 GetNormalizedDelta(const Touch& touch) {
    return GetNormalizedDelta(touch.deltaPosition, touch.deltaTime);
  }
  template <class Touch>
  static glm::vec2 GetDpiDelta(const Touch& touch) {
    return GetDpiDelta(touch.deltaPosition, touch.deltaTime);
  }

 private:
  static float FrameFactor(float deltaTime) {
    const float f = static_cast<float>(engine::Time::DeltaTime()) / deltaTime;
    return std::isfinite(f) ? f : 1.0f;
  }
};

}  // namespace Quarn
