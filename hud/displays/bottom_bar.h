// The row of buttons at the foot of the HUD: daily login, quests, gallery and shop (the four
// locked until the first habitat item is placed) and in the middle the tree-upgrade button,
// which shows the price of the next tree level (lit when the player can pay it), the countdown
// of a running timed upgrade or the ready mark once it can be completed. Badge dots on the
// quests, gallery and shop buttons follow the notifier registry; the quests and shop dots only
// once the first item is placed.
#pragma once

#include <string>

#include "engine/core/asset_ref.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Button;
class Image;
class SceneNode;
class Sprite;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}
namespace Orlin::GameData {
class UpdateSteps;
}
namespace Orlin::GameLogic {
class TreeRecord;
}
namespace Orlin::Audio {
class OrlinAudioManager;
}

namespace Orlin::Tutorial {
class TutorialStepComponent;
}

namespace Orlin::UI {

class UpgradeButton;

class BottomBar : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(BottomBar);

  static constexpr const char* kTreeUpgradeMenu = "TreeUpgradeMenu";

  engine::Ref<engine::Button> dailyLoginBonusButton;
  engine::Ref<engine::Button> questsButton;
  engine::Ref<engine::SceneNode> questsButtonNotifier;
  engine::Ref<engine::Button> galleryButton;
  engine::Ref<engine::SceneNode> galleryButtonNotifier;
  engine::Ref<engine::Button> shopButton;
  engine::Ref<engine::SceneNode> shopButtonEffect;
  engine::Ref<engine::SceneNode> shopButtonNotifier;
  engine::Ref<UpgradeButton> upgradeButton;
  engine::Ref<engine::SceneNode> upgradeButtonEffect;
  engine::Ref<engine::Image> upgradeButtonBackground;
  engine::AssetRef<engine::Sprite> upgradeButtonActiveBackground;
  engine::AssetRef<engine::Sprite> upgradeButtonInActiveBackground;
  engine::Ref<engine::SceneNode> costContainer;
  engine::Ref<engine::SceneNode> readyGo;
  engine::Ref<engine::SceneNode> timerContainer;
  engine::Ref<engine::Image> timerFill;
  engine::Ref<Quarn::AdvancedText> upgradeTimeText;
  // Activated whenever the next level is affordable.
  engine::Ref<Tutorial::TutorialStepComponent> treeLevelUpStep;
  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;

  // "1d 05h", "05h 07m", "07m 09s", "09s" of the absolute whole seconds.
  static std::string FormatUpgradeTime(long long seconds);

  void RefreshTreeButton();
  void HandleUpgradeTick(GameLogic::TreeRecord* tree, int secondsLeft);
  void HandleEcoPointsChanged(double oldValue, double newValue);
  void HandleTreeLevelUpgraded(int newLevel);
  // Opens the tree-upgrade menu while the HUD lets taps through.
  void HandleUpgradeButton(double costs);
  // The four side buttons work and the shop effect shows exactly once an item was placed;
  // then the quests and shop dots follow the registry.
  void UpdateLock();
  void HandleNotifierRegistered(const std::string& notifierClass);
  void HandleNotifierReleased(const std::string& notifierClass);
  void HandleDailyLoginClick();
  void HandleQuestsClick();
  void HandleGalleryClick();
  void HandleShopClick();

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDestroy() override;

 private:
  void Affordability(const GameData::UpdateSteps& next, double ecoPoints);
  // The level-up step points at the upgrade button: only while the bar is on screen and no
  // dialog covers it (full-screen menus and close-ups hide the bar).
  void ActivateLevelUpStepIfShown();
  void Maxed();
  void SetActiveBackground(bool active);
  void ShowCountdown(double secondsLeft, const GameData::UpdateSteps* next);
  static void Show(engine::SceneNode* node, bool shown);
  static bool Gated();
  // Opens a full-screen menu; its completion locks the camera.
  static void OpenFullScreenMenu(const char* name);
  void PlayButtonSound() const;

  Audio::OrlinAudioManager* audioManager = nullptr;
  engine::Subscriptions subscriptions_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::BottomBar)
