// The reward for the fireflies collected toward the bonus: the bonus in eco points with the full
// progress ("5/5"), doubled once by the rewarded video "rewardFactor2" (by its placement's
// value), paid once by the close button, which also starts the firefly count again at zero.
// Hidden any other way (the blocker) it pays nothing and the count stays at the trigger, so
// the next collected firefly opens it again.
#pragma once

#include <memory>

#include "backend/modules/ads/advertisement_video_data.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "hud/abstract_dialog.h"
#include "progression/dialogs/rewarded_video_request.h"
#include "world/audio/sound_effect.h"
#include "world/fireflies/firefly_screens.h"

namespace engine {
class Text;
}

namespace Orlin::GameLogic {

class FirefliesRewardDialogue : public UI::AbstractDialog<FirefliesRewardDialogue>,
                                public IFirefliesRewardDialogue {
 public:
  ORLIN_REFLECT(FirefliesRewardDialogue);

  static constexpr const char* kVideoPlacement = "rewardFactor2";
  static constexpr const char* kAdOrigin = "fireflies";

  engine::Ref<engine::SceneNode> doubleRewardButton;
  engine::Ref<engine::Text> progressText;
  engine::Ref<engine::Text> amountText;
  Audio::SoundEffect closeButtonSfx = Audio::SoundEffect::COLLECT_SOCKET;
  engine::Ref<engine::SceneNode> ecoRewardUiVfx;

  // Opens the dialog with the video button; while it is open only the progress is rewritten
  // (an amount already doubled stays doubled).
  void Show(double rewardAmount, int maxProgress) override;
  bool Hide(Action onComplete) override;

  double BonusPoints() const { return bonusPoints; }
  bool IsWatchingAd() const { return video.IsWatching(); }

  void UpdateShownBonus();
  void RefreshLayout();
  void Initialize();
  void HandleDoubleRewardButtonClickedEvent(engine::SceneNode* clicked);
  void HandleCloseButtonClickedEvent(engine::SceneNode* clicked) override;
  void OnWatchAdResult(Backend::WatchAdResult result,
                       const std::shared_ptr<Backend::AdvertisementVideoData>& data);

 protected:
  void OnAwake() override;
  void OnDestroy() override;
  void OnCachedEnable() override;
  void UpdateDataInternal() override {}

 private:
  engine::Routine WaitAndRefreshLayout();

  double bonusPoints = 0;
  bool isInitialized = false;
  RewardedVideoRequest video{kVideoPlacement, kAdOrigin, "Fireflies reward"};
  // Paid since the last show: a second tap on the closing dialog pays nothing.
  bool isPaid = false;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::FirefliesRewardDialogue)
