/*
 * Looks a menu up by name before activating it, so that a missing one ends in a log line and
 * false, and locks the camera from the activation's completion callback.
 */
#include "hud/menu_opening.h"

#include "engine/core/log.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/cameras/abstract_camera_controller.h"

namespace Orlin::UI {

bool OpenMenuLockingCamera(const std::string& name) {
  Quarn::MenuManager* manager = Quarn::MenuManager::Instance();
  if (!manager) return false;
  if (!manager->GetMenu(name)) {
    engine::Debug::Log("The scene has no menu \"" + name + "\" (yet): the button does nothing");
    return false;
  }
  manager->ActivateMenu(name, [] {
    // Looked up when the callback runs, not when the menu is requested, so a scene without a
    // camera controller is simply skipped.
    if (auto* camera = GameLogic::AbstractCameraController::Instance())
      camera->SetCurrentState(GameLogic::AbstractCameraController::CameraState::Locked);
  });
  return true;
}

}  // namespace Orlin::UI
