/*
 * Turns the visible bonus rows and the player record's claim state into a row of day entries, and
 * moves that state on as days are claimed. Enabling the dialog runs Initialize, which loads the
 * rows, builds the entries and starts the ticker. The collect button hands the claim to the active
 * entry, and that entry calls HandleTaskRewardsClaimed once its rewards are through. Two indices
 * and the last claim time in the record decide which day is claimed, active or cooling down, so a
 * rebuilt calendar comes out the same. After the last day the ticker resets the indices and builds
 * the calendar anew.
 */
#include "progression/dialogs/daily_login_menu.h"

#include <algorithm>
#include <string>

#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/jobs/time_tracker.h"
#include "foundation/pools/scene_node_pool.h"
#include "hud/dialogs/rate_me_dialogue.h"
#include "progression/dialogs/daily_login_reward_entry.h"
#include "progression/dialogs/offline_score_dialogue.h"
#include "progression/locker/feature_locker_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "world/localization/localization_manager.h"
#include "world/mythicals/mythical_manager.h"
#include "world/player/local_player.h"
#include "world/player/player_record.h"
#include "world/time/orlin_time_manager.h"

ORLIN_CLASS(Orlin::GameLogic::DailyLoginMenu, "Orlin.GameLogic.DailyLoginMenu")

namespace Orlin::GameLogic {

namespace {

using TimeType = GameData::TaskEnum::TaskTimeType;

PlayerRecord* Record() {
  return LocalPlayer::Instance().Record().get();
}

}  // namespace

void DailyLoginMenu::Reflect(engine::ClassBuilder<DailyLoginMenu>& b) {
  ReflectGameDialog(b);
  ORLIN_FIELDS(b, defaultDayRewardEntryBlueprint, finalDayRewardEntryBlueprint, defaultDayContainer,
               finalDayContainer, collectText)
}

DailyLoginMenu::DailyLoginMenu() = default;
DailyLoginMenu::~DailyLoginMenu() = default;

bool DailyLoginMenu::NeedToShowUp() {
  if (!FeatureLockerManager::Instance().IsFeatureUnlocked(FeatureLockType::ITEM_PLACED))
    return false;
  // The feature lock is tested first, so a player who has not unlocked it is not asked even when
  // the claim time has expired. Without a player record the answer is false.
  const PlayerRecord* record = Record();
  return record && OrlinTimeManager::Instance().CheckHasClaimTimeExpired(
                       record->LastDailyLoginClaimTime(), TimeType::Daily);
}

bool DailyLoginMenu::ShowIfDue() {
  DailyLoginMenu* menu = Instance();
  if (menu == nullptr || !NeedToShowUp()) return false;
  menu->Show();
  return true;
}

void DailyLoginMenu::Show() {
  // Counted before the dialog opens, because the delayed start-up showing in OnAwake gives way as
  // soon as the count is above 0.
  ++shownCount;
  ShowInternal(nullptr, nullptr);
}

void DailyLoginMenu::OnAwake() {
  AbstractDialog::OnAwake();
  // The local player may start before the menus wake this dialog: its start-up showing is made
  // here then, after the offline score (which offers itself a frame after waking) had its turn.
  if (!LocalPlayer::Instance().IsInitialized() || shownCount > 0) return;
  // The wait can outlast the dialog, so the callback holds a weak copy of the life token and tests
  // it before it touches any member. The count is tested again because something else may have
  // called Show during the two frames.
  Quarn::Tasklet::WaitFrames(2, [this, alive = std::weak_ptr<int>(lifeToken_)] {
    if (!alive.lock() || shownCount > 0) return;
    const OfflineScoreDialogue* offlineScore = OfflineScoreDialogue::Instance();
    const RateMeDialogue* rateMe = RateMeDialogue::Instance();
    // An offline score that is open or could still open, or an open rating dialog, takes
    // precedence. The start-up showing is then dropped here, not postponed.
    if ((offlineScore && (offlineScore->IsActive() || offlineScore->CanBeShown())) ||
        (rateMe && rateMe->IsActive()))
      return;
    ShowIfDue();
  });
}

void DailyLoginMenu::OnCachedEnable() {
  AbstractDialog::OnCachedEnable();
  // Does nothing once the calendar stands, so reopening keeps the entries. The active entry is
  // refreshed afterwards because the day may have changed while the dialog was hidden.
  Initialize();
  if (auto* active = CurrentlyActiveRewardEntry()) active->UpdateDisplayedContainers();
}

DailyLoginRewardEntry* DailyLoginMenu::CurrentlyActiveRewardEntry() const {
  return currentlyActiveRewardEntry.Get();
}

void DailyLoginMenu::LoadDailyLoginRewards() {
  // Cleared first because a restart loads the rows again. The table's order is kept, and it
  // matters: the last visible row gets the final template, and a row's position is compared with
  // the last claimed index.
  dailyLoginBonusData.clear();
  auto* hub = Backend::BackendManager::Instance();
  if (hub == nullptr) return;
  for (const auto& row : hub->GameData().DailyLoginBonusDatas())
    if (row && row->Visible) dailyLoginBonusData.push_back(row);
}

void DailyLoginMenu::Initialize() {
  if (isInitialized) return;
  LoadDailyLoginRewards();
  // Failing here leaves isInitialized false, so the next enabling tries again.
  // InstantiateDailyLoginUI dereferences the record without a test and relies on this check.
  if (dailyLoginBonusData.empty() || Record() == nullptr) {
    Hide(nullptr);
    engine::Debug::LogError("No daily login bonus data loaded. Closing daily login menu...");
    return;
  }
  InstantiateDailyLoginUI();
  // A restart reaches this point from inside the ticker's own callback. Making a new ticker then
  // would destroy the one that is still running, so an existing one is kept.
  if (!dailyRewardTicker) {
    dailyRewardTicker = std::make_unique<Quarn::TimeTracker>(engine::DateTime::UtcNow(), 1);
    dailyRewardTicker->OnTimerInterval.Add(this, &DailyLoginMenu::HandleDailyRewardTick);
  }
  isInitialized = true;
}

void DailyLoginMenu::InstantiateDailyLoginUI() {
  PlayerRecord& record = *Record();
  // An active index of 0 means that no cycle has begun, either for a new player or after
  // HandleFinalDayEnded. A next creature is picked only if none is waiting, so one already chosen
  // stays.
  if (record.ActiveDailyLoginRewardIdx() == 0) {
    record.SetActiveDailyLoginRewardIdx(1);
    MythicalManager& mythicals = MythicalManager::Instance();
    if (!mythicals.NextMythicalRecord()) mythicals.SetNextMythicalRecord();
    // Day 1 is claimable at once.
    record.SetLastDailyLoginClaimTime(OrlinTimeManager::Instance().CurrentTime().AddDays(-1));
  }
  const int active = record.ActiveDailyLoginRewardIdx();
  const std::size_t count = dailyLoginBonusData.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto& row = dailyLoginBonusData[i];
    const bool last = i + 1 == count;
    engine::SceneNode* blueprint =
        (last ? finalDayRewardEntryBlueprint : defaultDayRewardEntryBlueprint).Get();
    engine::SceneNode* parent = (last ? finalDayContainer : defaultDayContainer).Get();
    engine::SceneNode* node =
        blueprint ? Quarn::SceneNodePool::Instantiate(blueprint, parent) : nullptr;
    DailyLoginRewardEntry* entry = node ? node->GetComponent<DailyLoginRewardEntry>() : nullptr;
    if (entry == nullptr) {
      engine::Debug::LogError("Daily login: no entry template for day " + std::to_string(row->Day));
      continue;
    }
    if (parent) node->GetTransform()->SetParent(parent->GetTransform(), false);
    node->SetActive(true);
    // The active index counts from 1 like the row IDs, the last claimed index matches the position
    // from 0. After one claim they are 2 and 1: ID 1 is below 2 and so claimed, while ID 2 at
    // position 1 equals both and is open. After seven claims the active index is 8, so rows 1 to 7
    // are all claimed and no entry becomes active.
    const bool claimed =
        row->ID < active ||
        (row->ID == active && static_cast<int>(i) != record.LastClaimedDailyLoginRewardIdx());
    entry->Initialize(row, claimed);
    instantiatedDailyLoginRewardEntries.emplace_back(entry);
    if (row->ID == active && !currentlyActiveRewardEntry) currentlyActiveRewardEntry = entry;
  }
  // Comes after the loop because the entry's Initialize clears its active flag.
  if (DailyLoginRewardEntry* entry = CurrentlyActiveRewardEntry()) entry->Activate();
  UpdateCollectText();
}

void DailyLoginMenu::UpdateCollectText() {
  const DailyLoginRewardEntry* entry = CurrentlyActiveRewardEntry();
  if (!collectText) return;
  // Without a day to claim (the last one claimed today, seen after a restart) it only closes.
  const bool closes = entry == nullptr || entry->HasActiveCooldownTimer();
  collectText->SetText(LocalizationManager::Instance().GetLocalization(
      closes ? "DAILY_LOGIN_BUTTON_CLOSE" : "DAILY_LOGIN_BUTTON_COLLECT"));
}

void DailyLoginMenu::HandleDailyRewardTick() {
  if (!isInitialized) return;
  DailyLoginRewardEntry* entry = CurrentlyActiveRewardEntry();
  // Both cases mean that the cycle is used up: no active entry when the calendar was built after
  // the last claim, or the last entry claimed while the calendar stood. The restart then waits
  // until the last claim is no longer from today.
  if (entry == nullptr || (entry->IsClaimed() && entry->IsLastDay())) {
    const PlayerRecord* record = Record();
    // A calendar that found no day to claim after its restart waits for the next cycle's data
    // instead of being rebuilt every second.
    if (record && !restartFoundNoDay &&
        !OrlinTimeManager::Instance().IsTimeFromToday(record->LastDailyLoginClaimTime()))
      HandleFinalDayEnded();
  } else {
    entry->HandleTimerTick();
  }
  UpdateCollectText();
}

void DailyLoginMenu::HandleFinalDayEnded() {
  if (PlayerRecord* record = Record()) {
    // Both indices must be 0 before Initialize runs, since InstantiateDailyLoginUI begins a new
    // cycle only when it finds the active index at 0.
    record->SetActiveDailyLoginRewardIdx(0);
    record->SetLastClaimedDailyLoginRewardIdx(0);
  }
  // The ticker that runs this keeps running: only the calendar is rebuilt.
  ClearDailyLoginUI();
  isInitialized = false;
  Initialize();
  restartFoundNoDay = CurrentlyActiveRewardEntry() == nullptr;
  if (restartFoundNoDay)
    engine::Debug::LogError("Daily login: the restarted calendar has no row with ID 1");
}

void DailyLoginMenu::HandleTaskRewardsClaimed() {
  PlayerRecord* record = Record();
  if (record == nullptr) return;
  // Storing a time from the current day starts the cooldown of the entry activated below, so it
  // must be set before Activate reads it.
  record->SetLastDailyLoginClaimTime(OrlinTimeManager::Instance().GetStartTime(TimeType::Daily));
  record->SetActiveDailyLoginRewardIdx(record->ActiveDailyLoginRewardIdx() + 1);
  record->SetLastClaimedDailyLoginRewardIdx(record->LastClaimedDailyLoginRewardIdx() + 1);
  restartFoundNoDay = false;
  if (instantiatedDailyLoginRewardEntries.empty()) return;
  const int last = static_cast<int>(instantiatedDailyLoginRewardEntries.size()) - 1;
  // Turns the index counted from 1 into a position. After day 1 of seven the index is 2, which
  // gives position 1. After day 7 it is 8, and 7 is clamped to 6, so the last entry stays current.
  const int next = std::clamp(record->ActiveDailyLoginRewardIdx() - 1, 0, last);
  currentlyActiveRewardEntry = instantiatedDailyLoginRewardEntries[static_cast<std::size_t>(next)];
  if (DailyLoginRewardEntry* entry = CurrentlyActiveRewardEntry()) entry->Activate();
  UpdateCollectText();
}

void DailyLoginMenu::HandleCloseButtonClickedEvent(engine::SceneNode* clicked) {
  AbstractDialog::HandleCloseButtonClickedEvent(clicked);
  DailyLoginRewardEntry* entry = CurrentlyActiveRewardEntry();
  // A day still cooling down or already claimed is not claimable, so the button then does no more
  // than the base class's handling.
  if (entry && entry->IsClaimable()) entry->TryClaimRewards(clicked);
}

void DailyLoginMenu::ClearDailyLoginUI() {
  for (const auto& container : {defaultDayContainer, finalDayContainer}) {
    if (!container) continue;
    engine::Transform* parent = container->GetTransform();
    // The loop ends only when the container is empty, so each pass has to take its child out.
    // Children that are no entries, or that the pool refuses, are detached by hand before they are
    // destroyed.
    while (parent->ChildCount() > 0) {
      engine::SceneNode* child = parent->GetChild(parent->ChildCount() - 1)->Node();
      if (child->GetComponent<DailyLoginRewardEntry>() && Quarn::SceneNodePool::ReturnToPool(child))
        continue;
      child->GetTransform()->SetParent(nullptr, false);
      engine::Object::Destroy(child);
    }
  }
  instantiatedDailyLoginRewardEntries.clear();
  currentlyActiveRewardEntry = nullptr;
}

void DailyLoginMenu::Shutdown() {
  if (!isInitialized) return;
  ClearDailyLoginUI();
  if (dailyRewardTicker) {
    // The handler is bound to this dialog, so the ticker is disposed of here. Resetting the
    // pointer lets a later Initialize create a new one.
    dailyRewardTicker->Dispose();
    dailyRewardTicker.reset();
  }
  isInitialized = false;
}

}  // namespace Orlin::GameLogic
