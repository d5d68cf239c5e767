/*
 * Turns the mole's state into animator triggers and a tap into an event followed by a camera move.
 */
#include "world/mole/mole_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/transform.h"
#include "hud/hud_gate.h"
#include "world/cameras/abstract_camera_controller.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::MoleController,
                  Orlin::GameLogic::AbstractClickableSceneBehaviour,
                  "Orlin.GameLogic.MoleController")

namespace Orlin::GameLogic {

void MoleController::Reflect(engine::ClassBuilder<MoleController>& b) {
  ORLIN_PRIVATE_FIELDS(b, moleAnimator, closeupCameraTransform, isActive)
}

void MoleController::UpdateMoleState(bool active, bool useDirectApprear) {
  engine::Animator* animator = moleAnimator.Get();
  if (!animator) return;
  // All three are cleared first, so a trigger still pending from an earlier call cannot play after
  // the new one. Not active wins over direct: (false, true) still sets the disappear trigger.
  animator->ResetTrigger(kAppearTrigger);
  animator->ResetTrigger(kDisappearTrigger);
  animator->ResetTrigger(kDirectAppearTrigger);
  if (!active)
    animator->SetTrigger(kDisappearTrigger);
  else if (useDirectApprear)
    animator->SetTrigger(kDirectAppearTrigger);
  else
    animator->SetTrigger(kAppearTrigger);
}

void MoleController::HandleClickEvent(const engine::PointerEventData&) {
  // While interactions are disabled the tap is dropped whole, with neither event nor camera move.
  // Otherwise the event is raised even without a camera or a close-up place.
  if (!HudGate::Instance().AllInteractionsEnabled()) return;
  OnMoleTapped.Invoke();
  if (auto* camera = AbstractCameraController::Instance())
    if (closeupCameraTransform) camera->SetTarget(closeupCameraTransform.Get(), true);
}

}  // namespace Orlin::GameLogic
