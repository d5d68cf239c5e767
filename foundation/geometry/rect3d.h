// A rectangle with a rotation.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/render/geometry.h"

namespace Quarn {

class Rect3D {
 public:
  Rect3D(const engine::Rect& r, const glm::quat& q) : rect(r), rotation(q) {}

  engine::Rect rect;
  glm::quat rotation;
};

}  // namespace Quarn
