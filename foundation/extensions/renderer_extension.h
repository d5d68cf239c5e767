// Helpers on renderers.
#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace Quarn {

class RendererExtension {
 public:
  // Sorting order = the integer part of -(world y) * Scale(), so a higher renderer draws first.
  static void UpdateSortingOrderByPosition(engine::Renderer* renderer);
  static void UpdateSortingOrderByPosition(const std::vector<engine::Renderer*>& renderers);
  static float Scale() { return scale; }

 private:
  static inline float scale = 1000.0f;
};

}  // namespace Quarn
