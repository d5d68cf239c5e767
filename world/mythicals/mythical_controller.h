// The mythical creature's scene object: a tap opens its close-up menu and moves the camera to
// the place set for it.
#pragma once

#include "engine/core/object.h"
#include "world/scene/abstract_clickable_scene_behaviour.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Orlin::GameLogic {

class MythicalController : public AbstractClickableSceneBehaviour {
 public:
  ORLIN_REFLECT(MythicalController);

  static constexpr const char* kCloseUpMenu = "MythicalCloseUpMenu";

  engine::Transform* CloseupCameraTransform() const { return closeupCameraTransform.Get(); }

 protected:
  // While the world takes taps: the HUD's half-screen layout (no tree level, zen button), the
  // close-up menu, the camera at once at the close-up place.
  void HandleClickEvent(const engine::PointerEventData& eventData) override;

 private:
  // Set in the scene data; nothing reads them.
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Transform> closeupCameraTransform;
  bool isActive = false;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::MythicalController)
