// The rate-the-app dialog: offered from a tree level on, after enough app starts since its last
// showing, at most once a run, and only when the server switch ("RateFeatureActive") says yes,
// after a delay of game time. "Later" keeps it coming back, "never" and "rate" end it for good;
// each of the three then opens the daily login when it is due.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/services/backend/backend_types.h"
#include "hud/abstract_dialog.h"

namespace engine {
class Button;
}
namespace Quarn {
class Tasklet;
}

namespace Orlin::GameLogic {

class RateMeDialogue : public UI::AbstractDialog<RateMeDialogue> {
 public:
  ORLIN_REFLECT(RateMeDialogue);

  using ResultCallback = engine::services::ResultCallback<engine::services::FunctionResult>;
  using ErrorCallback = engine::services::ErrorCallback;
  // Asks the server whether the dialog is switched on; the backend hub by default.
  using FeatureCheck = std::function<void(ResultCallback, ErrorCallback)>;
  static inline FeatureCheck featureCheck;

  engine::Ref<engine::Button> rateLaterButton;
  engine::Ref<engine::Button> rateNeverButton;
  engine::Ref<engine::Button> rateButton;
  int treeLevelToTriggerDialogue = 11;
  int appStartsUntilShow = 10;
  int delayBeforeShowInSeconds = 120;
  std::string androidStoreUrlLocaKey = "RATE_ME_ANDROID_STORE_URL";

  // The player wants it, the tree is high enough, enough starts since the last showing and not
  // yet shown in this run.
  bool CanBeShown() const;
  // Starts the server check when the dialog may show.
  bool TryShow();
  // The server check: shows after the delay on yes, opens the daily login when due on no.
  void ShowIfActiveInBaaSWithDelay();
  // Shows at once (the end of the delay).
  void ShowDialog();

  void HandleRateLaterClick();
  void HandleRateNeverClick();
  void HandleRateClick();
  void HandleBlockerClickedEvent(engine::SceneNode*) override {}

  bool WasShownThisPlaySession() const { return wasShownThisPlaySession; }
  bool IsWaitingToShow() const { return showTasklet != nullptr; }

 protected:
  void OnAwake() override;
  void OnCachedEnable() override;
  void OnDestroy() override;
  void UpdateDataInternal() override {}

 private:
  void HandleTreeUpgradeEffect();
  void HideAndOpenDailyLogin();
  static void OpenDailyLoginIfDue();

  bool isInitialized = false;
  bool wasShownThisPlaySession = false;
  std::shared_ptr<Quarn::Tasklet> showTasklet;
  engine::Subscription treeUpgradeEffect_;
  std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::RateMeDialogue)
