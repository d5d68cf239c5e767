// The dialog that greets a returning player with the eco points the tree made while away: a
// rewarded video multiplies them by its placement's value, golden acorns triple them (one of
// the two per showing), and the close button collects them once and leads on to the rate-me
// dialog or the daily login. The local player decides when it opens and what it offers.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backend/modules/ads/advertisement_video_data.h"
#include "engine/core/asset_ref.h"
#include "engine/render/sprite.h"
#include "engine/services/backend/backend_types.h"
#include "hud/abstract_dialog.h"
#include "progression/dialogs/rewarded_video_request.h"
#include "world/audio/sound_effect.h"

namespace Quarn {
class AdvancedText;
}

namespace Orlin::Tutorial {
class TutorialStepComponent;
}

namespace Orlin::GameLogic {

class OfflineScoreDialogue : public UI::AbstractDialog<OfflineScoreDialogue> {
 public:
  ORLIN_REFLECT(OfflineScoreDialogue);

  static constexpr const char* kVideoPlacement = "rewardFactor2";
  static constexpr const char* kAdOrigin = "offline score";
  static constexpr const char* kTripleStore = "MISC";
  static constexpr const char* kTripleItem = "OFFLINE_SCORE_TRIPLE_HC";

  Audio::SoundEffect buttonSfx = Audio::SoundEffect::COLLECT_SOCKET;
  engine::Ref<engine::SceneNode> claimEcoRewardEffect;
  std::string increasedRewardLocakey = "DIALOGUE_OFFLINE_SCORE_INCREASED_VALUE_LABEL";
  engine::Ref<engine::SceneNode> doubleRewardButton, tripleRewardButton;
  engine::Ref<Quarn::AdvancedText> headerText, rewardAmountText, costsText;
  engine::AssetRef<engine::Sprite> disabledTripleRewardButtonSprite;
  // Activated whenever the dialog is shown.
  engine::Ref<Tutorial::TutorialStepComponent> tutorialStep;

  // No video from this dialog running, the tree above level 0 and more than the configured
  // away time since the player left.
  bool CanBeShown() const;
  // Shows the dialog with both bonus buttons; on an open dialog only the amount is redrawn.
  void Show();
  bool Hide(Action onComplete) override;

  double OfflineGeneratedPoints() const { return offlineGeneratedPoints; }
  void SetOfflineGeneratedPoints(double points);
  // A new offer: added to the amount while the dialog is open and not yet collected (the
  // player left again before collecting), else it replaces what a closed dialog left.
  void Offer(double points);
  bool IsWatchingAd() const { return video.IsWatching(); }
  // Times the dialog was asked to show in this run.
  int ShownCount() const { return shownCount; }

  void HandleDoubleRewardButtonClickEvent(engine::SceneNode* clicked);
  void HandleTripleRewardButtonClickedEvent(engine::SceneNode* clicked);
  void HandleCloseButtonClickedEvent(engine::SceneNode* clicked) override;
  void OnWatchAdResult(Backend::WatchAdResult result,
                       const std::shared_ptr<Backend::AdvertisementVideoData>& data);
  void HandleIncreasedReward();
  void RefreshLayout();

 protected:
  void OnAwake() override;
  void OnCachedEnable() override;
  void UpdateDataInternal() override;

 private:
  engine::Routine WaitAndRefreshLayout();
  // The golden acorns the tripling costs; none without the store item.
  std::optional<std::uint32_t> TriplePrice() const;
  void ShowAmount();
  void SetBonusButtonsShown(bool shown);

  double offlineGeneratedPoints = 0;
  RewardedVideoRequest video{kVideoPlacement, kAdOrigin, "Offline score"};
  bool isPurchasing = false;
  bool isCollecting = false;
  int shownCount = 0;
  std::optional<engine::services::StoreItem> tripleRewardStoreItem;
  std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::OfflineScoreDialogue)
