#include "progression/dialogs/fireflies_reward_dialogue.h"

#include <string>
#include <vector>

#include "backend/formatting/currency_utilities.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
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

namespace {

Backend::BackendManager* Hub() {
  return Backend::BackendManager::Instance();
}

void LogEvent(const std::string& name, Backend::TrackingParameters parameters) {
  if (auto* hub = Hub()) hub->Tracking().LogEvent(name, std::move(parameters));
}

}  // namespace

void FirefliesRewardDialogue::Reflect(engine::ClassBuilder<FirefliesRewardDialogue>& b) {
  ReflectGameDialog(b);
  ORLIN_FIELDS(b, doubleRewardButton, progressText, amountText, closeButtonSfx, ecoRewardUiVfx)
}

void FirefliesRewardDialogue::OnAwake() {
  AbstractDialog::OnAwake();
  FirefliesManager::Instance().SetRewardDialogue(this);
}

void FirefliesRewardDialogue::OnDestroy() {
  EndVideo();
  if (FirefliesManager::Exists() && FirefliesManager::Instance().RewardDialogue() == this)
    FirefliesManager::Instance().SetRewardDialogue(nullptr);
  lifeToken_.reset();
  AbstractDialog::OnDestroy();
}

void FirefliesRewardDialogue::OnCachedEnable() {
  AbstractDialog::OnCachedEnable();
  Initialize();
}

void FirefliesRewardDialogue::Initialize() {
  if (isInitialized) return;
  isInitialized = true;
  if (doubleRewardButton)
    Quarn::WidgetEventListener::Get(doubleRewardButton.Get())
        ->onPointerClick.Add(this, &FirefliesRewardDialogue::HandleDoubleRewardButtonClickedEvent);
}

void FirefliesRewardDialogue::Show(double rewardAmount, int maxProgress) {
  const std::string progress = std::to_string(maxProgress) + "/" + std::to_string(maxProgress);
  if (progressText) progressText->SetText(progress);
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
  EndVideo();
  return AbstractDialog::Hide(std::move(onComplete));
}

void FirefliesRewardDialogue::UpdateShownBonus() {
  if (amountText) amountText->SetText(CurrencyUtilities::CurrencyToString(bonusPoints));
}

engine::Routine FirefliesRewardDialogue::WaitAndRefreshLayout() {
  co_await engine::WaitForFixedUpdate{};
  RefreshLayout();
}

void FirefliesRewardDialogue::RefreshLayout() {
  std::vector<engine::LayoutGroup*> groups;
  Node()->GetComponentsInChildren(groups, false);
  for (engine::LayoutGroup* group : groups) {
    group->SetEnabled(false);
    group->SetEnabled(true);
  }
}

void FirefliesRewardDialogue::HandleDoubleRewardButtonClickedEvent(engine::SceneNode*) {
  auto* hub = Hub();
  // One video at a time, and only for an offer still open and not doubled.
  if (!hub || isWatchingAd || isPaid || IsHiding()) return;
  if (doubleRewardButton && !doubleRewardButton->ActiveSelf()) return;
  hub->Ads().SetOnWatchAdResult([this, alive = std::weak_ptr<int>(lifeToken_)](
                                    Backend::WatchAdResult result,
                                    const std::shared_ptr<Backend::AdvertisementVideoData>& data) {
    if (alive.lock()) OnWatchAdResult(result, data);
  });
  LogEvent("ad_request", {{"ad_origin_requested", std::string(kAdOrigin)}});
  isWatchingAd = true;
  // An ad module that is not ready never answers: the video counts as failed at once.
  if (hub->Ads().IsInitialized() != std::optional<bool>(true)) {
    engine::Debug::LogWarning("Fireflies reward: the rewarded video is not ready");
    OnWatchAdResult(Backend::WatchAdResult::FAILED, nullptr);
    return;
  }
  StartRoutine(WatchVideo());
}

engine::Routine FirefliesRewardDialogue::WatchVideo() {
  if (auto* hub = Hub()) co_await hub->Ads().Show(std::string(kVideoPlacement));
}

void FirefliesRewardDialogue::EndVideo() {
  if (isWatchingAd)
    if (auto* hub = Hub()) hub->Ads().SetOnWatchAdResult(nullptr);
  isWatchingAd = false;
}

void FirefliesRewardDialogue::OnWatchAdResult(
    Backend::WatchAdResult result, const std::shared_ptr<Backend::AdvertisementVideoData>& data) {
  if (!isWatchingAd) return;
  EndVideo();
  if (result != Backend::WatchAdResult::SUCCESS) return;
  if (!data) {
    // No factor to apply: the offer and its button stay as they were.
    engine::Debug::LogError("Fireflies reward: the rewarded video \"" +
                            std::string(kVideoPlacement) + "\" has no placement data");
    return;
  }
  if (doubleRewardButton) doubleRewardButton->SetActive(false);
  bonusPoints *= data->Value;
  UpdateShownBonus();
  StartRoutine(WaitAndRefreshLayout());
  TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::WatchVideos, 1);
  LogEvent("ad_complete", {{"ad_origin", std::string(kAdOrigin)}});
}

void FirefliesRewardDialogue::HandleCloseButtonClickedEvent(engine::SceneNode* clicked) {
  if (isPaid || IsHiding()) return;
  isPaid = true;
  AbstractDialog::HandleCloseButtonClickedEvent(clicked);
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->PlaySoundEffect(closeButtonSfx);
  LocalPlayer& player = LocalPlayer::Instance();
  if (const auto& record = player.Record()) record->SetCollectedFireflies(0);
  player.AddEcoPoints(bonusPoints);
  // The payout and the reset count reach the disk together, at once.
  SaveAndCommit(player);
  if (ecoRewardUiVfx && closeButton)
    if (auto* menus = Quarn::MenuManager::Instance())
      menus->PlayUiVfx(ecoRewardUiVfx.Get(), closeButton->GetTransform()->Position());
}

}  // namespace Orlin::GameLogic
