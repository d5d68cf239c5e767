// The close-up "MythicalCloseUpMenu" of the creature at the tree (opened by the creature's tap):
// its photo, name, eco bonus and the time left of its stay, ticking each second; the photo, the
// creature's detail dialog and the gallery's mythical tab; and the way back to the tree view on
// the HUD's back-button stack, taken by itself when the creature leaves.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "hud/abstract_menu_singleton.h"
#include "world/audio/sound_effect.h"
#include "world/cameras/abstract_camera_controller.h"

namespace engine {
class Button;
class Image;
class SceneNode;
class Text;
}  // namespace engine
namespace Orlin::GameData {
class MythicalData;
}
namespace Orlin::GameLogic {
class MythicalRecord;
}

namespace Orlin::UI {

class MythicalCloseUpMenu : public AbstractMenuSingleton<MythicalCloseUpMenu> {
 public:
  ORLIN_REFLECT(MythicalCloseUpMenu);

  static constexpr const char* kMenuName = "MythicalCloseUpMenu";

  engine::Ref<engine::SceneNode> menuBackground;
  engine::Ref<engine::Button> galleryButton, infoButton;
  engine::Ref<engine::Image> frameImage, mythicalImage, animalBackgroundImage, captureIconImage;
  engine::Ref<engine::Text> nameText, ecoPerSecText, visitDurationText;
  engine::Ref<engine::SceneNode> flashFX;
  engine::Ref<engine::SceneNode> mythicalNotifier;
  Audio::SoundEffect takePhotoSfx = Audio::SoundEffect::TAKE_PHOTO;
  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;

  // The creature at the tree, read afresh at every use.
  static std::shared_ptr<GameLogic::MythicalRecord> CurrentRecord();

  void Show(bool skipTransitions) override;
  void WholeViewRefresh();
  void UpdatePolaroidView();
  void UpdateEcoGenView();
  void UpdateVisitsView();
  void HandleMenuBackgroundClickedEvent(engine::SceneNode* node);
  void HandleGalleryButtonClickEvent();
  void HandleInfoButtonClickEvent();
  void HandleMythicalCapturing();
  void OnDeactivated();
  void HandleNotifierChanged(const std::string& targetType);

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
  void ShowName();
  void OnFirstPhotoWait();
  void OnSecondPhotoWait();
  // The creature's detail dialog on the current record, with or without the unlock effect.
  void ShowDetail(bool playUnlockInformationEffect);

  bool isCapturing = false;
  GameLogic::AbstractCameraController::CameraState returningCameraState =
      GameLogic::AbstractCameraController::CameraState::Free;
  engine::Subscriptions subscriptions_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::MythicalCloseUpMenu)
