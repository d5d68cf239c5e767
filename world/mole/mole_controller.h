// The mole's scene object: its animator's appear and disappear states, the tap that opens the
// reward choice, and the place the camera moves to for it.
#pragma once

#include "engine/core/object.h"
#include "foundation/events/reset_event.h"
#include "world/scene/abstract_clickable_scene_behaviour.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Orlin::GameLogic {

class MoleController : public AbstractClickableSceneBehaviour {
 public:
  ORLIN_REFLECT(MoleController);

  static constexpr const char* kAppearTrigger = "moleAppear";
  static constexpr const char* kDisappearTrigger = "moleDisappear";
  static constexpr const char* kDirectAppearTrigger = "moleDirectAppear";

  // Raised by a tap while the world takes taps: the reward choice answers it (the HUD's
  // half-screen layout, its close action and the dialog), before the camera moves.
  static inline Quarn::ResetEvent<> OnMoleTapped;

  // Resets the three triggers, then "moleDisappear" when not active, else "moleDirectAppear"
  // when direct, else "moleAppear".
  void UpdateMoleState(bool isActive, bool useDirectApprear);

  engine::Animator* MoleAnimator() const { return moleAnimator.Get(); }
  engine::Transform* CloseupCameraTransform() const { return closeupCameraTransform.Get(); }

 protected:
  void HandleClickEvent(const engine::PointerEventData& eventData) override;

 private:
  engine::Ref<engine::Animator> moleAnimator;
  engine::Ref<engine::Transform> closeupCameraTransform;
  // Set in the scene data; nothing reads it.
  bool isActive = false;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::MoleController)
