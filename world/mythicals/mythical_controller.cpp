/*
 * Turns a tap on the creature into its close-up by changing the HUD layout, opening a menu and
 * aiming the camera, in that order.
 */
#include "world/mythicals/mythical_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/transform.h"
#include "hud/hud_gate.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/cameras/abstract_camera_controller.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::MythicalController,
                  Orlin::GameLogic::AbstractClickableSceneBehaviour,
                  "Orlin.GameLogic.MythicalController")

namespace Orlin::GameLogic {

void MythicalController::Reflect(engine::ClassBuilder<MythicalController>& b) {
  ORLIN_PRIVATE_FIELDS(b, animator, closeupCameraTransform, isActive)
}

void MythicalController::HandleClickEvent(const engine::PointerEventData&) {
  HudGate& hud = HudGate::Instance();
  // Checked before anything changes, so a refused tap leaves HUD, menu and camera as they were.
  if (!hud.AllInteractionsEnabled()) return;
  hud.SetForHalfScreen(false, true);
  if (Quarn::MenuManager* menus = Quarn::MenuManager::Instance())
    menus->ActivateMenu(kCloseUpMenu, nullptr, Quarn::MenuDeactivationType::Deactivate);
  // Menu manager and camera are checked separately, so a missing one does not hold back the other.
  if (auto* camera = AbstractCameraController::Instance())
    if (closeupCameraTransform) camera->SetTarget(closeupCameraTransform.Get(), true);
}

}  // namespace Orlin::GameLogic
