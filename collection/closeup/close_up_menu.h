// The socket close-up "CloseUpMenu": reached by tapping a socket that holds an item, with the
// camera at the socket and the HUD in its half-screen layout. It hands the socket to its item
// panel, registers the way back to the tree view on the HUD's back-button stack, and keeps the
// animal tab's "new" badge; and it runs the menu's side of a photo that the animal panel starts.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "hud/abstract_menu_singleton.h"
#include "world/cameras/abstract_camera_controller.h"

namespace engine {
class SceneNode;
}
namespace Orlin::GameLogic {
class SocketController;
class AnimalRecord;
class SocketRecord;
}  // namespace Orlin::GameLogic

namespace Orlin::UI {

class AnimalCloseUpMenu;
class ItemCloseUpMenu;

class CloseUpMenu : public AbstractMenuSingleton<CloseUpMenu> {
 public:
  ORLIN_REFLECT(CloseUpMenu);

  static constexpr const char* kMenuName = "CloseUpMenu";

  engine::Ref<ItemCloseUpMenu> itemContainer;
  engine::Ref<AnimalCloseUpMenu> animalContainer;
  engine::Ref<engine::SceneNode> menuBackground;
  engine::Ref<engine::SceneNode> animalToggleNotifier;

  // The socket shown: set by whoever opens the menu, before the activation; shared with the
  // socket's tap.
  static GameLogic::SocketController* CurrentSocketController();
  static void SetCurrentSocketController(GameLogic::SocketController* controller);

  void Show(bool skipTransitions) override;
  // Hands the socket to the panels again (after an upgrade in a detail dialog).
  static void UpdateContainers();
  // The tabs of the two panels (bound in the scene).
  void SetItemViewActive();
  void SetAnimalViewActive();
  // A photo: every tap blocked and the HUD's interactions off; one second of game time later
  // the animal is captured (mirrored and saved) and its detail dialog opens with the unlock
  // effect, which frees input when it has played.
  void OnCameraButtonClickedHandler(engine::SceneNode* go, GameLogic::AnimalRecord* animal);
  void HandleMenuBackgroundClickedEvent(engine::SceneNode* node);
  void HandleNotifierChanged(const std::string& targetType);
  void HandleAnimalChangedEvent(GameLogic::SocketRecord* socketRecord);
  bool IsCapturing() const { return isCapturing; }
  GameLogic::AbstractCameraController::CameraState ReturningCameraState() const {
    return returningCameraState;
  }

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  // The way back to the tree view, pushed on the HUD's back-button stack by every show.
  void Close();
  void UpdateOwnContainers();

  bool isCapturing = false;
  GameLogic::AbstractCameraController::CameraState returningCameraState =
      GameLogic::AbstractCameraController::CameraState::Free;
  bool subscribed = false;
};

// A menu class with no behaviour of its own that nothing activates.
class AnimalIndexMenu : public AbstractMenuSingleton<AnimalIndexMenu> {
 public:
  ORLIN_REFLECT(AnimalIndexMenu);
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::CloseUpMenu)
ORLIN_DECLARE_TYPE(Orlin::UI::AnimalIndexMenu)
