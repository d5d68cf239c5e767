/*
 * Shows one calendar day and carries its claim from the tap to the saved result. Initialize takes
 * the row and fills the two reward slots, and UpdateDisplayedContainers picks the visible state
 * from the active and claimed flags and the cooldown. A claim runs as a chain of callbacks:
 * TryClaimRewards asks the backend, GrantNext walks the rewards one at a time, and FinishClaim
 * marks the day and tells the menu. The counts in pendingGrants record what is still owed, which
 * lets a failed chain resume without granting anything twice. Callbacks that outlive the entry are
 * stopped by its life token.
 */
#include "progression/dialogs/daily_login_reward_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/graphics/image.h"
#include "progression/dialogs/daily_login_menu.h"
#include "shop/shop_module.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "world/localization/localization_manager.h"
#include "world/mythicals/mythical_manager.h"
#include "world/notifications/orlin_notification_manager.h"
#include "world/player/local_player.h"
#include "world/player/player_record.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_CLASS(Orlin::GameLogic::DailyLoginRewardEntry, "Orlin.GameLogic.DailyLoginRewardEntry")

namespace Orlin::GameLogic {

namespace {

using RewardType = GameData::DailyLoginRewardType;
using TimeType = GameData::TaskEnum::TaskTimeType;
constexpr const char* kHardCurrency = "HC";
constexpr const char* kReminderIcon = "Mythical";
constexpr double kSecondsPerDay = 86400;

Backend::BackendManager* Hub() {
  return Backend::BackendManager::Instance();
}

// A reward's value as item ids and icon names carry it: its shortest decimal text (3, 0.5).
std::string NumberText(double value) {
  char buffer[32];
  // The shortest text of any double takes at most 24 characters, so the buffer suffices. The
  // shorter of plain and exponent notation wins: 3 gives "3", but 100000 gives "1e+05".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void LogTransactionRequested(const std::string& itemId) {
  if (auto* hub = Hub())
    hub->Tracking().LogEvent(
        "transaction_requested",
        Backend::TrackingParameters{
            {"type_requested", std::string(Shop::PurchaseTypeName(Shop::PurchaseType::DailyLogin))},
            {"pack_id_requested", itemId},
            {"amount_requested", 1}});
}

// Buys a reward item at price 0 (the backend allows it after the day's claim).
void BuyReward(const std::string& itemId, const std::shared_ptr<int>& lifeToken,
               DailyLoginRewardEntry::Done done) {
  // Without a backend the answer comes at once, inside this call. Callers must therefore be ready
  // for `done` to run before BuyReward returns.
  auto* hub = Hub();
  if (hub == nullptr) {
    done(false);
    return;
  }
  LogTransactionRequested(itemId);
  // Only a weak copy goes into the callbacks, so a purchase under way does not keep the token
  // alive. If the entry is gone when the answer arrives, `done` is not called, because it reaches
  // into the entry. A failure is logged either way.
  std::weak_ptr<int> alive = lifeToken;
  hub->Shop().Purchase(
      itemId, kHardCurrency, 0, Shop::PurchaseType::DailyLogin,
      [alive, done](const engine::services::PurchaseResult&) {
        if (alive.lock()) done(true);
      },
      [alive, done, itemId](const Backend::BackendError& error) {
        engine::Debug::LogError("Daily login: the reward " + itemId +
                                " was not granted: " + error.message);
        if (alive.lock()) done(false);
      });
}

void SetShown(const engine::Ref<engine::SceneNode>& node, bool shown) {
  if (node) node->SetActive(shown);
}

void SetShown(const engine::Ref<engine::Image>& image, bool shown) {
  if (image) image->Node()->SetActive(shown);
}

void SetText(const engine::Ref<Quarn::AdvancedText>& label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

void DailyLoginRewardEntry::Reflect(engine::ClassBuilder<DailyLoginRewardEntry>& b) {
  ORLIN_FIELDS(b, dayText, firstRewardIcon, secondRewardIcon, firstRewardAmountValue,
               secondRewardAmountValue, firstRewardCurrencyIcon, secondRewardCurrencyIcon,
               checkMarkIcon, claimedTextContainer, activeProgressBarContainer,
               remainingTimeFillImage, remainingTimeText, collectRewardContainer,
               lockedProgressBarContainer, collectRewardInteractableArea, mysticalIcon,
               claimEcoRewardVfx, claimGoldenAcornRewardVfx, selectedVfx, dayLocaKey)
}

void DailyLoginRewardEntry::OnDestroy() {
  // Ends the token at destruction, so answers to claims and purchases that arrive later find it
  // expired and leave the entry alone.
  lifeToken_.reset();
}

void DailyLoginRewardEntry::Initialize(std::shared_ptr<const GameData::DailyLoginBonusData> row,
                                       bool claimed) {
  rewardData = std::move(row);
  // An entry from the pool still carries the flags and grant counts of its former row. A leftover
  // claimGranted would skip the backend's claim for the new day, and leftover counts would be
  // taken for a half-finished claim.
  isClaimed = claimed;
  isActive = false;
  isClaiming = false;
  claimGranted = false;
  pendingGrants.clear();
  consumableReward.reset();
  if (!rewardData) return;
  const GameData::DailyLoginRewardData* consumable = nullptr;
  // Only the first consumable among the rewards is looked up. consumableReward stays empty when
  // there is none or when the table has no row with its ID.
  for (const auto& reward : rewardData->Rewards)
    if (reward.Type == RewardType::Consumable) {
      consumable = &reward;
      break;
    }
  if (consumable)
    if (auto* hub = Hub())
      for (const auto& data : hub->GameData().ConsumableDatas())
        if (data && data->ID == static_cast<int>(consumable->Value)) {
          consumableReward = data;
          break;
        }
  isInitialized = true;
  SetupUI();
}

const GameData::DailyLoginRewardData* DailyLoginRewardEntry::Reward(int rewardIdx) const {
  // Guards the callers that ask for slots 0 and 1 whatever the row holds. The returned pointer
  // leads into rewardData and lasts only as long as that row is held.
  if (!rewardData || rewardIdx < 0 || rewardIdx >= static_cast<int>(rewardData->Rewards.size()))
    return nullptr;
  return &rewardData->Rewards[static_cast<std::size_t>(rewardIdx)];
}

std::string DailyLoginRewardEntry::DayText() const {
  return LocalizationManager::Instance().GetLocalization(dayLocaKey) + " " + std::to_string(Day());
}

void DailyLoginRewardEntry::SetupUI() {
  SetText(dayText, DayText());
  SetupSlot(0);
  SetupSlot(1);
  // The creature's picture belongs to days with a second reward.
  if (Reward(1) && mysticalIcon) {
    const auto& next = MythicalManager::Instance().NextMythicalRecord();
    Utilities* art = Utilities::Instance();
    if (next && next->Data() && art) {
      // The sprite may arrive after this entry is gone, so the callback holds its own reference to
      // the image and tests it, and does not capture the entry.
      engine::Ref<engine::Image> image = mysticalIcon;
      art->StartRoutine(next->Data()->GetDaySevenIcon([image](const auto& sprite) {
        if (!image || !sprite) return;
        image->SetSprite(sprite);
        image->SetEnabled(true);
      }));
    }
  }
  UpdateDisplayedContainers();
}

void DailyLoginRewardEntry::SetupSlot(int rewardIdx) {
  const GameData::DailyLoginRewardData* reward = Reward(rewardIdx);
  // A day with a single reward leaves its second slot as the template has it.
  if (!reward) return;
  const bool first = rewardIdx == 0;
  engine::Ref<engine::Image> iconImage = first ? firstRewardIcon : secondRewardIcon;
  if (Utilities* art = Utilities::Instance(); art && iconImage)
    art->StartRoutine(GetRewardIconByIndex(
        [iconImage](const engine::AssetPtr<engine::Sprite>& sprite) {
          if (!iconImage || !sprite) return;
          iconImage->SetSprite(sprite);
          iconImage->SetEnabled(true);
        },
        rewardIdx));
  const bool consumable = reward->Type == RewardType::Consumable;
  // A consumable shows its count, such as "3x", and hides the currency icon. The other types show
  // the bare amount with the icon.
  std::string amount = CurrencyUtilities::CurrencyToString(GetRewardAmountValueByIndex(rewardIdx));
  if (consumable) amount += "x";
  SetText(first ? firstRewardAmountValue : secondRewardAmountValue, amount);
  const engine::Ref<engine::Image>& currency =
      first ? firstRewardCurrencyIcon : secondRewardCurrencyIcon;
  SetShown(currency, !consumable);
  if (currency && !consumable) currency->SetSprite(GetRewardCurrencyIcon(rewardIdx));
}

engine::Routine DailyLoginRewardEntry::GetRewardIconByIndex(Art::SpriteCallback result,
                                                            int rewardIdx) const {
  const GameData::DailyLoginRewardData* reward = Reward(rewardIdx);
  // A missing reward counts as type None and falls through to the eco icon at the end. The
  // consumable branch can therefore read the reward without a test of its own.
  const RewardType type = reward ? reward->Type : RewardType::None;
  if (type == RewardType::HardCurrency)
    return Utilities::GetOfferIconById(std::move(result), "HC_2_OfferIcon", kOfferIcons);
  if (type == RewardType::Consumable)
    return Utilities::GetConsumableOfferIconById(
        std::move(result), "CONSUMABLE_" + NumberText(reward->Value) + "_OfferIcon",
        kConsumableOfferIcons);
  return Utilities::GetOfferIconById(std::move(result), "ECO_1_OfferIcon", kOfferIcons);
}

double DailyLoginRewardEntry::GetRewardAmountValueByIndex(int rewardIdx) const {
  const GameData::DailyLoginRewardData* reward = Reward(rewardIdx);
  if (!reward) return 0;
  switch (reward->Type) {
    case RewardType::EcoPoints: {
      const TreeRecord* tree = TreeManager::Instance().CurrentTree().get();
      if (tree == nullptr) return 0;
      // Eco points scale with the tree: a step that needs 2000 points and a value of 0.5 give
      // 1000. When there is no next step, the current one serves. The amount is worked out on each
      // call, so a claim pays by the tree as it stands then, not as it stood when the label was
      // filled.
      const GameData::UpdateSteps* step = tree->GetNextTreeData();
      if (step == nullptr) step = tree->GetCurrentTreeData();
      return step ? step->PointsRequired * reward->Value : 0;
    }
    case RewardType::HardCurrency: {
      auto* hub = Hub();
      // The row holds only a tier, and the amount comes from the bundle of that tier's catalog
      // item. A value of 3 looks up "reward_tier_3". It is 0 if the item, its bundle or the
      // currency is missing.
      const auto* item =
          hub ? hub->Shop().GetCatalogItem("reward_tier_" + NumberText(reward->Value)) : nullptr;
      if (item == nullptr || !item->bundle) return 0;
      const auto& currencies = item->bundle->bundledVirtualCurrencies;
      const auto it = currencies.find(kHardCurrency);
      return it == currencies.end() ? 0 : it->second;
    }
    default:
      return reward->Amount;
  }
}

std::shared_ptr<engine::Sprite> DailyLoginRewardEntry::GetRewardCurrencyIcon(int rewardIdx) const {
  Utilities* art = Utilities::Instance();
  if (art == nullptr) return nullptr;
  const GameData::DailyLoginRewardData* reward = Reward(rewardIdx);
  return art->GetCurrencyIconByType(reward && reward->Type == RewardType::EcoPoints ? 0 : 1);
}

bool DailyLoginRewardEntry::IsLastDay() const {
  auto* hub = Hub();
  if (!rewardData || hub == nullptr) return false;
  const auto& rows = hub->GameData().DailyLoginBonusDatas();
  return !rows.empty() && rows.back() && rows.back()->Day == rewardData->Day;
}

bool DailyLoginRewardEntry::HasActiveCooldownTimer() const {
  // A cooldown belongs only to the next day in line. Once day 1 is claimed, day 2 is active and
  // counts down for as long as the last claim is from today.
  if (!isActive || isClaimed) return false;
  const auto& record = LocalPlayer::Instance().Record();
  return record && OrlinTimeManager::Instance().IsTimeFromToday(record->LastDailyLoginClaimTime());
}

bool DailyLoginRewardEntry::IsClaimable() const {
  return isActive && !isClaimed && !HasActiveCooldownTimer();
}

void DailyLoginRewardEntry::UpdateDisplayedContainers() {
  // Exactly one of four states results: claimed, cooling down, claimable (the selection effect) or
  // locked. Claimed wins over active, which matters for the last day, because the menu activates
  // it again after its claim. The entry's own collect container stays hidden in each state.
  const bool cooldown = HasActiveCooldownTimer();
  SetShown(checkMarkIcon, isClaimed);
  SetShown(claimedTextContainer, isClaimed);
  SetShown(activeProgressBarContainer, cooldown);
  SetShown(selectedVfx, isActive && !isClaimed && !cooldown);
  SetShown(collectRewardContainer, false);
  SetShown(lockedProgressBarContainer, !isActive && !isClaimed);
}

void DailyLoginRewardEntry::HandleTimerTick() {
  const OrlinTimeManager& time = OrlinTimeManager::Instance();
  const engine::TimeSpan left =
      time.GetRemainingTimeForTask(time.GetStartTime(TimeType::Daily), TimeType::Daily);
  // Whole days are folded into the hours, so one day and two hours reads "26h 0m".
  SetText(remainingTimeText, std::to_string(left.Days() * 24 + left.Hours()) + "h " +
                                 std::to_string(left.Minutes()) + "m");
  if (remainingTimeFillImage)
    remainingTimeFillImage->SetFillAmount(static_cast<float>(left.TotalSeconds() / kSecondsPerDay));
  if (left.Ticks() <= 0) UpdateDisplayedContainers();
}

void DailyLoginRewardEntry::Activate() {
  isActive = true;
  UpdateDisplayedContainers();
  // Fills the countdown at once, so that no old text stands until the ticker's next second.
  HandleTimerTick();
}

void DailyLoginRewardEntry::TryClaimRewards(engine::SceneNode*) {
  if (!IsClaimable() || isClaiming || !rewardData) return;
  auto* hub = Hub();
  if (hub == nullptr) {
    engine::Debug::LogError("Daily login: no backend to claim day " + std::to_string(Day()));
    return;
  }
  // Set before the first request, so further taps are ignored until the chain succeeds or fails.
  // Each way out of the chain has to clear it again, or the day could not be claimed any more.
  isClaiming = true;
  // Holds how many grants each reward still owes: one for eco points or hard currency, the amount
  // for a consumable. Eco points with three consumables give {1, 3}. The list is filled only when
  // empty, because after a failure it holds the remainder that the next tap must grant.
  if (pendingGrants.empty())
    for (const auto& reward : rewardData->Rewards)
      pendingGrants.push_back(reward.Type == RewardType::Consumable ? std::max(0, reward.Amount)
                              : reward.Type == RewardType::None     ? 0
                                                                    : 1);
  // The backend has already accepted this day in an earlier try, so a retry goes straight to the
  // rewards that are still owed.
  if (claimGranted) {
    GrantNext(0);
    return;
  }
  // The backend hears of the claim first: it hands out the reward items only after it.
  std::weak_ptr<int> alive = lifeToken_;
  // Day 7 goes to the backend as 0, days 1 to 6 under their own number.
  hub->User().DailyLoginClaimWithDay(Day() == 7 ? 0 : Day(), [this, alive](bool granted) {
    if (!alive.lock()) return;
    if (!granted) {
      isClaiming = false;
      return;
    }
    claimGranted = true;
    GrantNext(0);
  });
}

void DailyLoginRewardEntry::GrantNext(std::size_t rewardIdx) {
  // Running past the end is the success case, and also the path of a row without rewards.
  if (rewardIdx >= pendingGrants.size()) {
    FinishClaim();
    return;
  }
  // Skips what an earlier try has granted. If {1, 3} failed after the eco points and one copy, {0,
  // 2} is left: the retry passes over index 0 and buys two copies.
  if (pendingGrants[rewardIdx] <= 0) {
    GrantNext(rewardIdx + 1);
    return;
  }
  ClaimReward(static_cast<int>(rewardIdx), [this, rewardIdx](bool succeeded) {
    if (!succeeded) {
      // The day stays claimable: the next tap grants only what is still missing.
      isClaiming = false;
      return;
    }
    PlayClaimRewardVfx(static_cast<int>(rewardIdx));
    GrantNext(rewardIdx + 1);
  });
}

void DailyLoginRewardEntry::ClaimReward(int rewardIdx, Done done) {
  const GameData::DailyLoginRewardData* reward = Reward(rewardIdx);
  if (!reward) {
    done(false);
    return;
  }
  // The count must be settled before `done` is called. For the last reward, `done` runs on into
  // FinishClaim, which clears the list and leaves this reference dangling.
  int& pending = pendingGrants.at(static_cast<std::size_t>(rewardIdx));
  switch (reward->Type) {
    case RewardType::EcoPoints:
      LocalPlayer::Instance().AddEcoPoints(GetRewardAmountValueByIndex(rewardIdx));
      pending = 0;
      done(true);
      return;
    case RewardType::HardCurrency:
      // The answer may come much later, so the callback looks the count up by index and does not
      // keep the reference.
      BuyReward("reward_tier_" + NumberText(reward->Value), lifeToken_,
                [this, rewardIdx, done](bool succeeded) {
                  if (succeeded) pendingGrants.at(static_cast<std::size_t>(rewardIdx)) = 0;
                  done(succeeded);
                });
      return;
    case RewardType::Consumable:
      PurchaseConsumableAmount(static_cast<int>(reward->Value), pending, std::move(done));
      return;
    default:
      pending = 0;
      done(true);
  }
}

void DailyLoginRewardEntry::PurchaseConsumableAmount(int consumableId, int amount, Done done) {
  if (amount <= 0) {
    done(true);
    return;
  }
  // Buys one copy for each call, and the success callback calls this method again with one fewer.
  // An amount of 3 makes three purchases in a row, and the call with 0 reports success.
  BuyReward("reward_consumable_" + std::to_string(consumableId), lifeToken_,
            [this, consumableId, amount, done](bool succeeded) {
              if (!succeeded) {
                done(false);
                return;
              }
              // One copy fewer to buy, also for a retry after a later copy failed.
              for (std::size_t i = 0; i < pendingGrants.size(); ++i) {
                const auto* reward = Reward(static_cast<int>(i));
                // The purchase knows only the consumable's ID, so the matching reward is searched
                // for. Stopping at the first one that still owes something takes exactly one off
                // for each copy, even if two rewards name the same consumable.
                if (reward && reward->Type == RewardType::Consumable &&
                    static_cast<int>(reward->Value) == consumableId && pendingGrants[i] > 0) {
                  --pendingGrants[i];
                  break;
                }
              }
              PurchaseConsumableAmount(consumableId, amount - 1, done);
            });
}

void DailyLoginRewardEntry::PlayClaimRewardVfx(int rewardIdx) {
  const GameData::DailyLoginRewardData* reward = Reward(rewardIdx);
  if (!reward) return;
  // Only hard currency and eco points have an effect. It plays at the reward's icon, and a
  // consumable is granted without one.
  engine::SceneNode* effect = reward->Type == RewardType::HardCurrency
                                  ? claimGoldenAcornRewardVfx.Get()
                              : reward->Type == RewardType::EcoPoints ? claimEcoRewardVfx.Get()
                                                                      : nullptr;
  const engine::Ref<engine::Image>& at = rewardIdx == 0 ? firstRewardIcon : secondRewardIcon;
  Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
  if (effect && at && menus) menus->PlayUiVfx(effect, at->Node()->GetTransform()->Position());
}

void DailyLoginRewardEntry::FinishClaim() {
  isClaiming = false;
  // The flags change before the menu is told. On the last day the menu activates this same entry
  // again, and clearing the flag afterwards would undo that.
  isActive = false;
  isClaimed = true;
  pendingGrants.clear();
  SetShown(selectedVfx, false);
  UpdateDisplayedContainers();
  // Day 7 opens when the current day ends, so the claim of day 6 is the moment to set its
  // reminder.
  if (Day() == 6) ScheduleMythicalReminder();
  // The last day's creature comes only with a claim that went through, so once per cycle.
  if (IsLastDay()) {
    // The waiting creature is spawned before the next one is chosen, since choosing first would
    // replace the one this cycle has promised.
    MythicalManager::Instance().SpawnNextMythical();
    MythicalManager::Instance().SetNextMythicalRecord();
  }
  // This call writes the new indices and the claim time to the player record, so it has to come
  // before the save below.
  if (DailyLoginMenu* menu = DailyLoginMenu::Instance()) menu->HandleTaskRewardsClaimed();
  // The claim, its rewards and the calendar's step reach the disk together.
  if (OrlinTimeManager::Exists()) OrlinTimeManager::Instance().SaveEverything(true);
}

void DailyLoginRewardEntry::ScheduleMythicalReminder() const {
  const OrlinTimeManager& time = OrlinTimeManager::Instance();
  // The delay is what remains of the current game-clock day. A claim six hours before its end sets
  // the reminder 21600 seconds ahead, when day 7 becomes claimable.
  const double seconds =
      time.GetRemainingTimeForTask(time.GetStartTime(TimeType::Daily), TimeType::Daily)
          .TotalSeconds();
  const LocalizationManager& texts = LocalizationManager::Instance();
  OrlinNotificationManager::Instance().ActivateNotification(
      OrlinNotificationManager::MYTHICAL_ID, seconds, texts.GetLocalization("PUSH_TITLE_MYTHICAL"),
      texts.GetLocalization("PUSH_MESSAGE_MYTHICAL"), kReminderIcon);
}

}  // namespace Orlin::GameLogic
