/*
 * Decides when to ask for a rating and records the player's answer. TryShow or a tree upgrade
 * starts the path: local conditions, then the server's answer, then a delay held in showTasklet,
 * then ShowDialog. The button handlers update the player record, hide the dialog and pass on to
 * the daily login. Both waits can outlast the dialog, so lifeToken_ guards the server's answer and
 * OnDestroy kills the delay.
 */
#include "hud/dialogs/rate_me_dialogue.h"

#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "engine/ui/controls/button.h"
#include "foundation/jobs/tasklet.h"
#include "hud/dialogs/web_address.h"
#include "progression/progression_seams.h"
#include "world/localization/localization_manager.h"
#include "world/player/local_player.h"
#include "world/player/player_record.h"
#include "world/trees/tree_manager.h"

ORLIN_CLASS(Orlin::GameLogic::RateMeDialogue, "Orlin.GameLogic.RateMeDialogue")

namespace Orlin::GameLogic {

void RateMeDialogue::Reflect(engine::ClassBuilder<RateMeDialogue>& b) {
  ReflectGameDialog(b);
  b.Field<&RateMeDialogue::rateLaterButton>("rateLaterButton")
      .Field<&RateMeDialogue::rateNeverButton>("rateNeverButton")
      .Field<&RateMeDialogue::rateButton>("rateButton")
      .Field<&RateMeDialogue::treeLevelToTriggerDialogue>("treeLevelToTriggerDialogue")
      .Field<&RateMeDialogue::appStartsUntilShow>("appStartsUntilShow")
      .Field<&RateMeDialogue::delayBeforeShowInSeconds>("delayBeforeShowInSeconds")
      .Field<&RateMeDialogue::androidStoreUrlLocaKey>("androidStoreUrlLocaKey");
}

namespace {
// No tree counts as level 0, which is below the default trigger level of 11.
int CurrentTreeLevel() {
  const auto& tree = TreeManager::Instance().CurrentTree();
  return tree ? tree->TreeLevel() : 0;
}
}  // namespace

void RateMeDialogue::OnAwake() {
  AbstractDialog::OnAwake();
  treeUpgradeEffect_ = TreeManager::Instance().OnTreeUpgradeEffect.Subscribe(
      this, &RateMeDialogue::HandleTreeUpgradeEffect);
}

void RateMeDialogue::OnCachedEnable() {
  // The dialog can be enabled many times. Without this guard each enabling would add the click
  // handlers again, and one click would run them repeatedly.
  if (isInitialized) return;
  isInitialized = true;
  if (rateLaterButton) rateLaterButton->onClick.Add(this, &RateMeDialogue::HandleRateLaterClick);
  if (rateNeverButton) rateNeverButton->onClick.Add(this, &RateMeDialogue::HandleRateNeverClick);
  if (rateButton) rateButton->onClick.Add(this, &RateMeDialogue::HandleRateClick);
}

void RateMeDialogue::OnDestroy() {
  treeUpgradeEffect_.Reset();
  // A showing still waiting for its delay would reach a destroyed dialog.
  if (showTasklet) showTasklet->KillTasklet();
  showTasklet.reset();
  // This is the only strong reference to the token, so dropping it expires the weak copies held by
  // answers still under way.
  lifeToken_.reset();
  AbstractDialog::OnDestroy();
}

bool RateMeDialogue::CanBeShown() const {
  const auto& record = LocalPlayer::Instance().Record();
  if (!record || !record->ShouldShowRateMe() || wasShownThisPlaySession) return false;
  return CurrentTreeLevel() >= treeLevelToTriggerDialogue &&
         record->AppStartsSinceRateMeDialogue() >= appStartsUntilShow;
}

// True means that the server check was started, not that the dialog will appear.
bool RateMeDialogue::TryShow() {
  if (!CanBeShown()) return false;
  ShowIfActiveInBaaSWithDelay();
  return true;
}

void RateMeDialogue::HandleTreeUpgradeEffect() {
  // The match is exact, so an upgrade starts the check just on reaching the trigger level: with 11
  // set, arriving at 12 does nothing here. TryShow accepts higher levels as well.
  if (CurrentTreeLevel() == treeLevelToTriggerDialogue && CanBeShown())
    ShowIfActiveInBaaSWithDelay();
}

void RateMeDialogue::ShowIfActiveInBaaSWithDelay() {
  // The answer may come after the dialog is gone.
  std::weak_ptr<int> alive = lifeToken_;
  ResultCallback onResult = [this, alive](const engine::services::FunctionResult& r) {
    if (alive.expired()) return;
    // A missing result or one that is not a boolean, such as the text "true", counts as no.
    const bool active = r.result && r.result->is_boolean() && r.result->get<bool>();
    if (!active) {
      OpenDailyLoginIfDue();
      return;
    }
    // Two checks can overlap, because wasShownThisPlaySession is set only in ShowDialog. The
    // second yes must not replace a delay that is already running.
    if (showTasklet) return;  // a showing is already on its way
    showTasklet = Quarn::Tasklet::WaitForSeconds(delayBeforeShowInSeconds, [this] {
      // Cleared before showing, so IsWaitingToShow is already false when the dialog opens.
      showTasklet.reset();
      ShowDialog();
    });
  };
  ErrorCallback onError = [](const engine::services::BackendError& e) {
    engine::Debug::LogError("Error at 'IsFeatureActive' request: " + e.name);
  };
  // A check set from outside takes the place of the backend hub and receives the same two
  // callbacks.
  if (featureCheck)
    featureCheck(std::move(onResult), std::move(onError));
  else
    Backend::BackendManager::FeatureActive(Backend::Features::RateMe, std::move(onResult),
                                           std::move(onError));
}

void RateMeDialogue::ShowDialog() {
  ShowInternal(nullptr, nullptr);
  wasShownThisPlaySession = true;
  const auto& record = LocalPlayer::Instance().Record();
  if (!record) return;
  record->SetAppStartsSinceRateMeDialogue(0);
  // Reads the flag before the line below sets it: the first showing hides the "never" button, and
  // later ones offer it. Swapping the two lines would offer it at once.
  if (rateNeverButton) rateNeverButton->Node()->SetActive(record->HasShownRateMeAlready());
  record->SetHasShownRateMeAlready(true);
}

void RateMeDialogue::HandleRateLaterClick() {
  HideAndOpenDailyLogin();
}

void RateMeDialogue::HandleRateNeverClick() {
  if (const auto& record = LocalPlayer::Instance().Record()) record->SetShouldShowRateMe(false);
  HideAndOpenDailyLogin();
}

void RateMeDialogue::HandleRateClick() {
  // The click alone ends later showings, with no wait for an actual rating. CanBeShown is false
  // from here on.
  if (const auto& record = LocalPlayer::Instance().Record()) record->SetShouldShowRateMe(false);
  UI::OpenWebAddress(LocalizationManager::Instance().GetLocalization(androidStoreUrlLocaKey));
  HideAndOpenDailyLogin();
}

void RateMeDialogue::HideAndOpenDailyLogin() {
  Hide(nullptr);
  OpenDailyLoginIfDue();
}

void RateMeDialogue::OpenDailyLoginIfDue() {
  DailyLoginMenu::ShowIfDue();
}

}  // namespace Orlin::GameLogic
