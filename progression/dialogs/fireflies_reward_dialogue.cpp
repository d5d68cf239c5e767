/*
 * Runs the fireflies payout as a small state machine around bonusPoints and isPaid. Show sets the
 * amount and reopens the offer, a rewarded video may multiply it through OnWatchAdResult, and the
 * close handler credits whatever bonusPoints holds at that moment. Hide and OnDestroy end the
 * pending video, so a late answer can't change an amount that is no longer on offer. Each change
 * of the amount is followed by a delayed layout refresh.
 */
#include "progression/dialogs/fireflies_reward_dialogue.h"

#include <string>
#include <vector>

#include "backend/formatting/currency_utilities.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/text/text.h"
#include "progression/progression_seams.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/fireflies/fireflies_manager.h"
#include "world/player/local_player.h"
#include "world/player/player_record.h"
#include "world/time/i_savable.h"

ORLIN_CLASS(Orlin::GameLogic::FirefliesRewardDialogue, "Orlin.GameLogic.FirefliesRewardDialogue")

namespace Orlin::GameLogic {

void FirefliesRewardDialogue::Reflect(engine::ClassBuilder<FirefliesRewardDialogue>& b) {
  ReflectGameDialog(b);
  ORLIN_FIELDS(b, doubleRewardButton, progressText, amountText, closeButtonSfx, ecoRewardUiVfx)
}

void FirefliesRewardDialogue::OnAwake() {
  AbstractDialog::OnAwake();
  FirefliesManager::Instance().SetRewardDialogue(this);
}

void FirefliesRewardDialogue::OnDestroy() {
  video.End();
  // The manager is asked for only while it exists, and the registration is cleared only if it
  // still points here, so a dialog registered later keeps its place.
  if (FirefliesManager::Exists() && FirefliesManager::Instance().RewardDialogue() == this)
    FirefliesManager::Instance().SetRewardDialogue(nullptr);
  AbstractDialog::OnDestroy();
}

void FirefliesRewardDialogue::OnCachedEnable() {
  AbstractDialog::OnCachedEnable();
  Initialize();
}

void FirefliesRewardDialogue::Initialize() {
  // OnCachedEnable can run more than once; without this flag each run would add the click handler
  // again.
  if (isInitialized) return;
  isInitialized = true;
  if (doubleRewardButton)
    Quarn::WidgetEventListener::Get(doubleRewardButton.Get())
        ->onPointerClick.Add(this, &FirefliesRewardDialogue::HandleDoubleRewardButtonClickedEvent);
}

void FirefliesRewardDialogue::Show(double rewardAmount, int maxProgress) {
  const std::string progress = std::to_string(maxProgress) + "/" + std::to_string(maxProgress);
  if (progressText) progressText->SetText(progress);
  // An open dialog ignores rewardAmount: with 50 already doubled to 100, a second Show(50, 5)
  // rewrites "5/5" and leaves 100. A dialog that is still hiding counts as closed and gets a fresh
  // offer.
  if (IsActive() && !IsHiding()) return;
  ShowInternal(nullptr, nullptr);
  isPaid = false;
  if (doubleRewardButton) doubleRewardButton->SetActive(true);
  bonusPoints = rewardAmount;
  UpdateShownBonus();
  StartRoutine(WaitAndRefreshLayout());
}

bool FirefliesRewardDialogue::Hide(Action onComplete) {
  // A video still running can no longer raise what this showing offers.
  video.End();
  return AbstractDialog::Hide(std::move(onComplete));
}

void FirefliesRewardDialogue::UpdateShownBonus() {
  if (amountText) amountText->SetText(CurrencyUtilities::CurrencyToString(bonusPoints));
}

// Waits for the next fixed update, so the layout is rebuilt after the caller has finished changing
// texts and buttons.
engine::Routine FirefliesRewardDialogue::WaitAndRefreshLayout() {
  co_await engine::WaitForFixedUpdate{};
  RefreshLayout();
}

void FirefliesRewardDialogue::RefreshLayout() {
  std::vector<engine::LayoutGroup*> groups;
  Node()->GetComponentsInChildren(groups, false);
  for (engine::LayoutGroup* group : groups) {
    // Switching each group off and on makes it lay out its children again for the new text widths.
    group->SetEnabled(false);
    group->SetEnabled(true);
  }
}

void FirefliesRewardDialogue::HandleDoubleRewardButtonClickedEvent(engine::SceneNode*) {
  // One video at a time, and only for an offer still open and not doubled.
  if (video.IsWatching() || isPaid || IsHiding()) return;
  // The hidden button doubles as the "already multiplied" mark: OnWatchAdResult hides it and only
  // a new showing brings it back.
  if (doubleRewardButton && !doubleRewardButton->ActiveSelf()) return;
  video.Request(*this, [this](Backend::WatchAdResult result,
                              const std::shared_ptr<Backend::AdvertisementVideoData>& data) {
    OnWatchAdResult(result, data);
  });
}

void FirefliesRewardDialogue::OnWatchAdResult(
    Backend::WatchAdResult result, const std::shared_ptr<Backend::AdvertisementVideoData>& data) {
  // An answer counts only while a request is pending, so one arriving after Hide, or a second one
  // for the same video, changes nothing.
  if (!video.IsWatching()) return;
  video.End();
  // Without placement data there is no factor to apply: the offer and its button stay.
  if (!video.Rewards(result, data)) return;
  if (doubleRewardButton) doubleRewardButton->SetActive(false);
  // Rewards returned true, so data is not null here. A bonus of 50 with a Value of 2 becomes 100,
  // which is what the close button then pays.
  bonusPoints *= data->Value;
  UpdateShownBonus();
  StartRoutine(WaitAndRefreshLayout());
  video.Complete();
}

void FirefliesRewardDialogue::HandleCloseButtonClickedEvent(engine::SceneNode* clicked) {
  if (isPaid || IsHiding()) return;
  // Set before the base class starts closing, so a repeated click during the closing is refused
  // above and a click on the video button no longer opens a request.
  isPaid = true;
  AbstractDialog::HandleCloseButtonClickedEvent(clicked);
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->PlaySoundEffect(closeButtonSfx);
  LocalPlayer& player = LocalPlayer::Instance();
  // The count is reset before the points are added, and both come before SaveAndCommit, so one
  // save covers the two changes.
  if (const auto& record = player.Record()) record->SetCollectedFireflies(0);
  player.AddEcoPoints(bonusPoints);
  // The payout and the reset count reach the disk together, at once.
  SaveAndCommit(player);
  if (ecoRewardUiVfx && closeButton)
    if (auto* menus = Quarn::MenuManager::Instance())
      menus->PlayUiVfx(ecoRewardUiVfx.Get(), closeButton->GetTransform()->Position());
}

}  // namespace Orlin::GameLogic
