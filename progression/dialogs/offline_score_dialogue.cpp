/*
 * Offers the points earned while away, lets the player raise them once and credits them on close.
 * Offer stores the amount, Show opens the dialog with both bonus buttons, and the video or the
 * purchase multiplies offlineGeneratedPoints before the close handler pays it out. Offer has to
 * come before Show, since Show takes no amount. The flags isPurchasing and isCollecting and the
 * video's own state keep these paths from overlapping, and lifeToken_ lets delayed callbacks
 * notice that the dialog is gone.
 */
#include "progression/dialogs/offline_score_dialogue.h"

#include <string>
#include "tutorial/tutorial_step_component.h"

#include "backend/formatting/currency_utilities.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/layout_group.h"
#include "foundation/jobs/tasklet.h"
#include "hud/dialogs/rate_me_dialogue.h"
#include "progression/progression_seams.h"
#include "shop/shop_module.h"
#include "ui_framework/text/advanced_text.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/localization/localization_manager.h"
#include "world/localization/localize_default_text.h"
#include "world/player/local_player.h"
#include "world/player/player_record.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_manager.h"

ORLIN_CLASS(Orlin::GameLogic::OfflineScoreDialogue, "Orlin.GameLogic.OfflineScoreDialogue")

namespace Orlin::GameLogic {

namespace {

// Serves both as the key of the price lookup and as the currency handed to the purchase, so the
// price shown and the price charged come from the same entry.
constexpr const char* kHardCurrency = "HC";

// May be null; callers in this file test it before use.
Backend::BackendManager* Hub() {
  return Backend::BackendManager::Instance();
}

void LogEvent(const std::string& name, Backend::TrackingParameters parameters) {
  if (auto* hub = Hub()) hub->Tracking().LogEvent(name, std::move(parameters));
}

}  // namespace

void OfflineScoreDialogue::Reflect(engine::ClassBuilder<OfflineScoreDialogue>& b) {
  ReflectGameDialog(b);
  ORLIN_FIELDS(b, buttonSfx, claimEcoRewardEffect, increasedRewardLocakey, doubleRewardButton,
               tripleRewardButton, headerText, rewardAmountText, costsText,
               disabledTripleRewardButtonSprite, tutorialStep)
}

// The checks run from cheap to dependent: configuration and player record must both exist before
// the time calculation below reads them.
bool OfflineScoreDialogue::CanBeShown() const {
  if (video.IsWatching()) return false;
  const TreeRecord* tree = TreeManager::Instance().CurrentTree().get();
  if (tree == nullptr || tree->TreeLevel() <= 0) return false;
  auto* hub = Hub();
  if (hub == nullptr || !hub->GameData().Config() || !LocalPlayer::Instance().Record())
    return false;
  const double away = (OrlinTimeManager::Instance().CurrentTime() -
                       LocalPlayer::Instance().Record()->OfflineBonusStartTime())
                          .TotalSeconds();
  // Strictly greater: with a trigger of 600 seconds, exactly 600 away is refused and 601 is
  // accepted.
  return away > hub->GameData().Config()->SetupData->AwayTimeToTriggerOfflineBonus;
}

void OfflineScoreDialogue::OnAwake() {
  AbstractDialog::OnAwake();
  // The local player may start before the menus wake this dialog: its start-up offer is made
  // here then, once the store item is known.
  const bool lateStart = LocalPlayer::Instance().IsInitialized() && shownCount == 0;
  // The store item is copied, so later price checks don't depend on the shop's own storage.
  // Without it TriplePrice stays empty and the triple button does nothing when clicked.
  if (auto* hub = Hub())
    if (const auto* item = hub->Shop().GetStoreItemById(kTripleStore, kTripleItem))
      tripleRewardStoreItem = *item;
  if (doubleRewardButton)
    Quarn::WidgetEventListener::Get(doubleRewardButton.Get())
        ->onPointerClick.Add(this, &OfflineScoreDialogue::HandleDoubleRewardButtonClickEvent);
  if (tripleRewardButton)
    Quarn::WidgetEventListener::Get(tripleRewardButton.Get())
        ->onPointerClick.Add(this, &OfflineScoreDialogue::HandleTripleRewardButtonClickedEvent);
  // In the next frame: the menus hide every dialog again right after waking it.
  if (lateStart)
    Quarn::Tasklet::WaitFrames(1, [this, alive = std::weak_ptr<int>(lifeToken_)] {
      // A frame has passed, so everything is tested again: the dialog may be destroyed, the local
      // player may have shown it already, or the conditions may no longer hold.
      if (!alive.lock() || shownCount > 0 || !CanBeShown()) return;
      Offer(LocalPlayer::Instance().CalculateOfflineEcoPoints());
      Show();
    });
}

void OfflineScoreDialogue::OnCachedEnable() {
  AbstractDialog::OnCachedEnable();
  // Reopens collecting for this showing; the close handler leaves the flag set, which blocks
  // further clicks until the dialog is enabled again.
  isCollecting = false;
  const auto price = TriplePrice();
  auto* hub = Hub();
  // The sprite only displays that the balance is too low. The click handler compares balance and
  // price itself, because the balance can change while the dialog is open.
  if (price && hub && hub->Player().HardCurrency().Current() < *price && tripleRewardButton)
    if (auto* image = tripleRewardButton->GetComponent<engine::Image>())
      image->SetSprite(disabledTripleRewardButtonSprite);
  StartRoutine(WaitAndRefreshLayout());
}

// An empty result means "not for sale" and blocks the purchase, which a price of 0 would not do;
// only the cost label turns it into 0.
std::optional<std::uint32_t> OfflineScoreDialogue::TriplePrice() const {
  if (!tripleRewardStoreItem) return std::nullopt;
  const auto& prices = tripleRewardStoreItem->virtualCurrencyPrices;
  const auto it = prices.find(kHardCurrency);
  if (it == prices.end()) return std::nullopt;
  return it->second;
}

engine::Routine OfflineScoreDialogue::WaitAndRefreshLayout() {
  co_await engine::WaitForFixedUpdate{};
  RefreshLayout();
}

// Toggles every found layout group to force a new arrangement, then writes the tripling price.
void OfflineScoreDialogue::RefreshLayout() {
  std::vector<engine::LayoutGroup*> groups;
  Node()->GetComponentsInChildren(groups, false);
  for (engine::LayoutGroup* group : groups) {
    group->SetEnabled(false);
    group->SetEnabled(true);
  }
  if (costsText) costsText->SetText(CurrencyUtilities::CurrencyToString(TriplePrice().value_or(0)));
}

void OfflineScoreDialogue::Show() {
  // Counted even when the dialog is already open, because the delayed start-up offer from OnAwake
  // gives way to any earlier show.
  ++shownCount;
  // Already open: a second show does not refill the dialog, and the bonus taken (or not)
  // stays taken; the amount shown follows the amount collected.
  if (IsActive() && !IsHiding()) {
    ShowAmount();
    return;
  }
  // A new showing starts from the plain title, not the raised one of the last showing.
  if (headerText)
    if (auto* title = headerText->Node()->GetComponent<LocalizeDefaultText>()) title->Localize();
  ShowInternal(nullptr, nullptr);
  // A bonus taken in the last showing hid both buttons, so a new showing has to bring them back.
  SetBonusButtonsShown(true);
  if (tutorialStep) tutorialStep->Activate();
}

bool OfflineScoreDialogue::Hide(Action onComplete) {
  // The result of a running video can no longer arrive: without this the dialog would refuse
  // every later offer.
  video.End();
  return AbstractDialog::Hide(std::move(onComplete));
}

void OfflineScoreDialogue::SetOfflineGeneratedPoints(double points) {
  offlineGeneratedPoints = points;
  ShowAmount();
}

void OfflineScoreDialogue::Offer(double points) {
  const bool open = IsActive() && !IsHiding() && !isCollecting;
  // With 120 on an open dialog, Offer(30) gives 150; on a closed or already collected one it gives
  // 30. A bonus applied earlier is kept, but the added points are not multiplied.
  SetOfflineGeneratedPoints(open ? offlineGeneratedPoints + points : points);
}

void OfflineScoreDialogue::ShowAmount() {
  if (rewardAmountText)
    rewardAmountText->SetText(CurrencyUtilities::CurrencyToString(offlineGeneratedPoints));
}

void OfflineScoreDialogue::SetBonusButtonsShown(bool shown) {
  if (doubleRewardButton) doubleRewardButton->SetActive(shown);
  if (tripleRewardButton) tripleRewardButton->SetActive(shown);
}

void OfflineScoreDialogue::UpdateDataInternal() {
  if (video.IsWatching()) return;
  if (doubleRewardButton) doubleRewardButton->SetActive(true);
  ShowAmount();
}

void OfflineScoreDialogue::HandleDoubleRewardButtonClickEvent(engine::SceneNode*) {
  // A video can't start while a purchase is unanswered, and the triple handler refuses during a
  // video, so the two factors can't both be applied by overlapping requests.
  if (video.IsWatching() || isPurchasing) return;
  video.Request(*this, [this](Backend::WatchAdResult result,
                              const std::shared_ptr<Backend::AdvertisementVideoData>& data) {
    OnWatchAdResult(result, data);
  });
}

void OfflineScoreDialogue::OnWatchAdResult(
    Backend::WatchAdResult result, const std::shared_ptr<Backend::AdvertisementVideoData>& data) {
  // Ended first on every outcome, so a failed video also frees the buttons' handlers and lets
  // CanBeShown pass again.
  video.End();
  // Without placement data there is no factor to apply: the offer stays, both buttons with it.
  if (!video.Rewards(result, data)) return;
  AchievementManager::Instance().Track(GameData::AchievementType::WatchVideos, 1, 1);
  // Rewards has ruled out null data. 200 points with a Value of 2 become 400. Achievement, task
  // and completion event are reached only on this rewarded path.
  SetOfflineGeneratedPoints(offlineGeneratedPoints * data->Value);
  HandleIncreasedReward();
  video.Complete();
}

// Spends hard currency to triple the amount. A missing backend or price, a request still running
// or too low a balance ends it before anything is logged or bought.
void OfflineScoreDialogue::HandleTripleRewardButtonClickedEvent(engine::SceneNode*) {
  auto* hub = Hub();
  const auto price = TriplePrice();
  if (!hub || !price || isPurchasing || video.IsWatching()) return;
  if (hub->Player().HardCurrency().Current() < *price) return;
  const std::string itemId = tripleRewardStoreItem->itemId;
  LogEvent("transaction_requested",
           {{"type_requested",
             std::string(Shop::PurchaseTypeName(Shop::PurchaseType::OfflineScoreTripleReward))},
            {"pack_id_requested", itemId},
            {"amount_requested", 1}});
  // One purchase at a time: a second tap before the answer would pay twice.
  isPurchasing = true;
  // The shop may answer after the dialog is destroyed; both callbacks test this token before
  // touching any member.
  std::weak_ptr<int> alive = lifeToken_;
  hub->Shop().Purchase(
      itemId, kHardCurrency, static_cast<int>(*price), Shop::PurchaseType::OfflineScoreTripleReward,
      [this, alive](const engine::services::PurchaseResult&) {
        if (!alive.lock()) return;
        isPurchasing = false;
        // Uses the amount at the time of the answer: 100 points plus 20 offered while the purchase
        // was pending become 360.
        SetOfflineGeneratedPoints(offlineGeneratedPoints * 3);
        HandleIncreasedReward();
      },
      [this, alive](const Backend::BackendError&) {
        // A failed purchase only lifts the block; amount and buttons stay as they were, so the
        // player can try again.
        if (alive.lock()) isPurchasing = false;
      });
}

// Common end of both bonuses. Hiding the two buttons together is what limits a showing to one
// bonus, and the raised title stays until Show localizes it again.
void OfflineScoreDialogue::HandleIncreasedReward() {
  ShowAmount();
  if (headerText)
    headerText->SetText(LocalizationManager::Instance().GetLocalization(increasedRewardLocakey));
  SetBonusButtonsShown(false);
}

void OfflineScoreDialogue::HandleCloseButtonClickedEvent(engine::SceneNode* clicked) {
  if (isCollecting) return;
  // Set before the points are credited, so a second click during closing pays nothing and a new
  // Offer replaces the amount instead of adding to it.
  isCollecting = true;
  LocalPlayer::Instance().AddEcoPoints(offlineGeneratedPoints);
  // Cleared only after AddEcoPoints has taken the value.
  offlineGeneratedPoints = 0;
  AbstractDialog::HandleCloseButtonClickedEvent(clicked);
  if (claimEcoRewardEffect && closeButton)
    if (auto* menus = Quarn::MenuManager::Instance())
      menus->PlayUiVfx(claimEcoRewardEffect.Get(), closeButton->GetTransform()->Position());
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->PlaySoundEffect(buttonSfx);
  // One follow-up at most: the daily login is considered only when the rate-me dialog is absent or
  // can't be shown.
  RateMeDialogue* rateMe = RateMeDialogue::Instance();
  if (rateMe && rateMe->CanBeShown()) {
    rateMe->ShowIfActiveInBaaSWithDelay();
  } else {
    DailyLoginMenu::ShowIfDue();
  }
}

}  // namespace Orlin::GameLogic
