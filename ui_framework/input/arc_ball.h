// Measures how far a press dragged over colliders sweeps around the component's position, as a
// damped angular speed (degrees swept times `speed`) that the scene connects to what it turns.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/script.h"

namespace Quarn {

class ArcBall : public engine::Script {
 public:
  float AngularVelocity() const { return angularVelocity; }
  bool Dragging() const { return dragging; }
  void Update() override;

  ORLIN_REFLECT(ArcBall);

 private:
  float damping = 0.9f;
  float speed = 0.1f;
  glm::vec3 fixedAxis{0.0f};
  glm::vec3 vDown{0.0f};
  glm::vec3 vDrag{0.0f};
  bool dragging = false;
  float angularVelocity = 0.0f;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::ArcBall)
