/*
 * Picks a target, derives a look point and an up vector from it, and passes both to LookAt.
 */
#include "platform/rendering/billboard.h"

#include "engine/render/camera.h"

namespace Quarn::Rendering {

void Billboard::LateUpdate() {
  // With alwaysUseMain the main camera replaces target every frame; otherwise it only fills an
  // empty one. Without a main camera this branch leaves the rotation as it is.
  if (alwaysUseMain || !target) {
    engine::Camera* main = engine::Camera::Main();
    if (!main) return;
    target = engine::Ref<engine::Transform>(main->GetTransform());
  }
  engine::Transform* self = cachedTransform();
  const glm::vec3 own = self->Position();
  glm::vec3 look = target->Position();
  // Mirrors the look point through the object: own x 2 and target x 5 give 2 + (2 - 5) = -1.
  if (flipForward) look = own + (own - look);
  switch (constrain) {
    case Constrain::X:
      look.x = own.x;
      break;
    case Constrain::Y:
      look.y = own.y;
      break;
    case Constrain::Z:
      look.z = own.z;
      break;
    case Constrain::None:
      break;
  }
  // A negative axis becomes a huge index, so the one bound check catches it too.
  const auto index = static_cast<std::size_t>(axis);
  const glm::vec3 base = index < axisVectors.size() ? axisVectors[index] : axisVectors[0];
  const glm::vec3 up = applyTargetUp ? target->Rotation() * base : base;
  self->LookAt(look, up);
}

void Billboard::Reflect(engine::ClassBuilder<Billboard>& b) {
  b.Field<&Billboard::target>("target")
      .Field<&Billboard::alwaysUseMain>("alwaysUseMain")
      .Field<&Billboard::flipForward>("flipForward")
      .Field<&Billboard::applyTargetUp>("applyTargetUp")
      .Field<&Billboard::axis>("axis")
      .Field<&Billboard::constrain>("constrain");
}

}  // namespace Quarn::Rendering

ORLIN_DEFINE_TYPE(Quarn::Rendering::Billboard, Quarn::CachedSceneBehaviour,
                  "Quarn.Rendering.Billboard")
