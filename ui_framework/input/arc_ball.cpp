/*
 * Casts a ray through the pressed screen point on each Update and compares where it hits with
 * where the drag began. The first hit stores the starting direction, and later hits set the speed
 * from the whole angle since then.
 */
#include "ui_framework/input/arc_ball.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "ui_framework/input/input_helper.h"

namespace Quarn {

namespace {
// Degrees between two directions; 0 when either is too short to have one.
float AngleDegrees(const glm::vec3& a, const glm::vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-15f || lb < 1e-15f) return 0.0f;
  // Rounding can push the quotient slightly past 1, where acos returns no number.
  const float c = glm::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * 180.0f / glm::pi<float>();
}
}  // namespace

void ArcBall::Update() {
  if (InputHelper::IsInputAvailable()) {
    const engine::Camera* camera = engine::Camera::Main();
    std::optional<engine::RaycastHit> hit;
    if (camera)
      hit =
          engine::Physics::Raycast(camera->ScreenPointToRay(InputHelper::GetInputScreenPosition()));
    if (hit) {
      const glm::vec3 p = hit->point - Node()->GetTransform()->Position();
      if (dragging) {
        vDrag = p;
        angularVelocity = AngleDegrees(vDown, vDrag) * speed;
      } else {
        vDown = p;
        dragging = true;
      }
    } else {
      // Sliding off the colliders ends the drag, and the next hit starts a new one.
      dragging = false;
    }
  } else {
    dragging = false;
  }
  // Damping applies during a drag too: 90 degrees at speed 0.1 gives 9, stored as 8.1. Values up
  // to 0.01 drop to 0.
  if (angularVelocity > 0.0f)
    angularVelocity = angularVelocity > 0.01f ? angularVelocity * damping : 0.0f;
}

void ArcBall::Reflect(engine::ClassBuilder<ArcBall>& b) {
  ORLIN_PRIVATE_FIELDS(b, damping, speed, fixedAxis)
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::ArcBall, "Quarn.ArcBall")
