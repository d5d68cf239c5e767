// Clipping of a line segment against an axis-aligned rectangle (Cohen-Sutherland). Points on an
// edge are inside.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/render/geometry.h"

namespace Quarn {

class CohenSutherland {
 public:
  static constexpr std::uint8_t INSIDE = 0;
  static constexpr std::uint8_t LEFT = 1;
  static constexpr std::uint8_t RIGHT = 2;
  static constexpr std::uint8_t BOTTOM = 4;
  static constexpr std::uint8_t TOP = 8;

  static std::uint8_t ComputeOutCode(const engine::Rect& extents, float x, float y);

  // True with the clipped segment in outP1/outP2 when part of it lies in `rect`; false when it
  // lies outside, the outputs then holding the unclipped inputs.
  static bool ClipLine(const engine::Rect& rect, glm::vec2 p1, glm::vec2 p2, glm::vec2& outP1,
                       glm::vec2& outP2);
};

}  // namespace Quarn
