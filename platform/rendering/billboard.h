// Turns its scene object every frame, after the frame's updates, to face a target (by default
// the main camera) with a chosen up axis, optionally taking one coordinate of the look point
// from the object itself (so it turns only about the other axes).
#pragma once

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn::Rendering {

class Billboard : public CachedSceneBehaviour {
 public:
  enum class Axis : std::int32_t { Up = 0, Down = 1, Left = 2, Right = 3, Forward = 4, Back = 5 };
  enum class Constrain : std::int32_t { None = 0, X = 1, Y = 2, Z = 3 };

  static constexpr std::array<glm::vec3, 6> axisVectors{glm::vec3(0, 1, 0),  glm::vec3(0, -1, 0),
                                                        glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0),
                                                        glm::vec3(0, 0, 1),  glm::vec3(0, 0, -1)};

  Billboard() = default;

  engine::Ref<engine::Transform> target;
  bool alwaysUseMain = true;
  bool flipForward = false;
  bool applyTargetUp = true;
  Axis axis = Axis::Up;
  Constrain constrain = Constrain::None;

  ORLIN_REFLECT(Billboard);

 protected:
  void LateUpdate() override;
};

}  // namespace Quarn::Rendering

ORLIN_ENUM(Quarn::Rendering::Billboard::Axis, "Quarn.Rendering.Billboard+Axis")
ORLIN_ENUM(Quarn::Rendering::Billboard::Constrain, "Quarn.Rendering.Billboard+Constrain")
ORLIN_DECLARE_TYPE(Quarn::Rendering::Billboard)
