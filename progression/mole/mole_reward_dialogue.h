// The choice the mole offers when it is tapped: two of its rewards side by side, each taken by
// watching the rewarded video whose placement is the reward's id name. Hiding the dialog by any
// way sends the mole back into the ground (unless zen mode is on); a completed video starts the
// chosen reward.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/booster_data.h"
#include "backend/modules/ads/advertisement_video_data.h"
#include "engine/core/event.h"
#include "engine/render/sprite.h"
#include "hud/abstract_dialog.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Image;
}
namespace Quarn {
class AdvancedText;
}

namespace Orlin::UI {

class MoleRewardDialogue : public AbstractDialog<MoleRewardDialogue> {
 public:
  ORLIN_REFLECT(MoleRewardDialogue);

  using RewardPtr = std::shared_ptr<GameData::MoleRewardsData>;

  engine::Ref<engine::SceneNode> hiddenMoleUiContainer;
  engine::Ref<engine::SceneNode> shownMoleUiContainer;
  std::vector<engine::Ref<engine::SceneNode>> firstBoosterAdButtons;
  std::vector<engine::Ref<engine::SceneNode>> secondBoosterAdButtons;
  engine::Ref<Quarn::AdvancedText> firstBoosterTitleLabel;
  engine::Ref<Quarn::AdvancedText> firstBoosterDescriptionLabel;
  engine::Ref<Quarn::AdvancedText> firstBoosterDurationLabel;
  engine::Ref<Quarn::AdvancedText> firstBoosterBonusLabel;
  engine::Ref<engine::Image> firstBoosterBonusCurrencyIcon;
  engine::Ref<engine::Image> firstBoosterIcon;
  engine::Ref<Quarn::AdvancedText> secondBoosterTitleLabel;
  engine::Ref<Quarn::AdvancedText> secondBoosterDescriptionLabel;
  engine::Ref<Quarn::AdvancedText> secondBoosterDurationLabel;
  engine::Ref<Quarn::AdvancedText> secondBoosterBonusLabel;
  engine::Ref<engine::Image> secondBoosterBonusCurrencyIcon;
  engine::Ref<engine::Image> secondBoosterIcon;
  // Effect templates the scene data sets; nothing plays them.
  engine::Ref<engine::SceneNode> ecoRewardUiVfx;
  engine::Ref<engine::SceneNode> goldenAcornRewardUiVfx;
  Audio::SoundEffect closeButtonSfx = Audio::SoundEffect::BUTTON;
  std::string noDurationLocaKey = "MENU_SHOP_BOOSTER_NO_DURATION_LABEL";
  std::string autoCollectLocaKey = "MOLE_BOOSTER_3_EFFECT";

  // Shows the dialog, then fills both offers.
  void Show();
  // Draws and fills the two offers while the mole is out, and shows the container for whether
  // it is out.
  void UpdateShownBoosters();
  // Draws two reward ids of the mole's row; false (logged, the dialog hidden) when there are
  // fewer than two or one names no reward.
  bool TryUpdateMoleRewards();
  void UpdateBoosterEntry(const RewardPtr& reward, Quarn::AdvancedText* title,
                          Quarn::AdvancedText* description, Quarn::AdvancedText* duration,
                          Quarn::AdvancedText* bonus, engine::Image* icon,
                          engine::Image* currencyIcon);
  static std::string GetBoosterName(int id);
  static std::string GetBoosterDescription(int id);
  // "+" for the instant rewards, "x " for the factors, empty otherwise.
  static std::string GetBoosterEffectPrefix(GameData::MoleRewardsType type);
  static engine::AssetPtr<engine::Sprite> GetBoosterCurrencyIcon(GameData::MoleRewardsType type);
  // The bonus text of an offer ("x 1.5", "+5,000", the auto-collect text).
  std::string BonusText(const GameData::MoleRewardsData& reward) const;

  // Leaves the ad result, sets the HUD back and, unless zen mode is on, frees the camera and
  // sends the mole away; then the base hide.
  bool Hide(Action onComplete) override;
  void HideImmediately() override;
  void HandleCloseButtonClickedEvent(engine::SceneNode* node) override;
  void HandleWatchBoosterOneButtonClick(engine::SceneNode* button);
  void HandleWatchBoosterTwoButtonClick(engine::SceneNode* button);
  void OnWatchAdResult(Backend::WatchAdResult result,
                       const std::shared_ptr<Backend::AdvertisementVideoData>& data);

  const std::string& FirstRewardIdName() const { return firstRewardIdName; }
  const std::string& SecondRewardIdName() const { return secondRewardIdName; }
  const RewardPtr& FirstMoleRewardOption() const { return firstMoleRewardOption; }
  const RewardPtr& SecondMoleRewardOption() const { return secondMoleRewardOption; }
  // A video asked for by an offer has not answered yet.
  bool IsWatchingAd() const { return watchingAd; }

 protected:
  void OnAwake() override;
  void OnDestroy() override;
  void UpdateDataInternal() override {}

 private:
  void HandleMoleTapped();
  void WatchVideo(bool first);
  engine::Routine RunVideo(std::string placementId);
  void LeaveAdResult();
  static bool MoleIsInWorld();

  std::string firstRewardIdName;
  std::string secondRewardIdName;
  RewardPtr firstMoleRewardOption;
  RewardPtr secondMoleRewardOption;
  bool rewardOneChoosed = false;
  bool watchingAd = false;
  engine::Subscriptions subscriptions_;
  std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::MoleRewardDialogue)
