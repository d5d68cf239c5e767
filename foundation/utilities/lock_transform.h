// Holds a node's world position and/or rotation at what they were at start.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn {

class LockTransform : public CachedSceneBehaviour {
 public:
  LockTransform() = default;

  bool lockPosition = false;
  bool lockRotation = false;
  glm::vec3 startPosition{0.0f};
  glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};

  ORLIN_REFLECT(LockTransform);

 protected:
  void Start() override;
  void LateUpdate() override;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::LockTransform)
