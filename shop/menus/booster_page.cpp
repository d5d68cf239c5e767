/*
 * Builds and runs the shop's booster page. The view creates one card per booster record and one
 * per consumable in the store when it is first enabled, then forwards booster ticks to the booster
 * cards. A booster card draws its record's current and next level, and handles buying, using and
 * resetting the cooldown through a video. An upgrade is paid and saved first; then counters
 * animate the change with input blocked until they finish or the card is disabled or destroyed.
 * Consumable cards leave the purchase to a confirmation dialog and refresh their owned amount from
 * an event.
 */
#include "shop/menus/booster_page.h"

#include <algorithm>
#include <cstdlib>

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/booster_data.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/pools/scene_node_pool.h"
#include "hud/counters/text_counter.h"
#include "progression/achievements/achievement_manager.h"
#include "progression/tasks/task_manager.h"
#include "shop/menus/confirm_dialogs.h"
#include "shop/menus/shop_ui.h"
#include "shop/shop_module.h"
#include "tutorial/tutorial_step_component.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "world/boosters/booster_manager.h"
#include "world/boosters/booster_record.h"
#include "world/inventory/inventory_manager.h"
#include "world/player/local_player.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_record.h"

ORLIN_CLASS(Orlin::Shop::ShopBoosterEntry, "Orlin.Shop.ShopBoosterEntry")
ORLIN_CLASS(Orlin::Shop::ShopConsumableOffer, "Orlin.Shop.ShopConsumableOffer")
ORLIN_CLASS(Orlin::Shop::ShopBoosterView, "Orlin.Shop.ShopBoosterView")

namespace Orlin::Shop {

using namespace Screens;
using GameData::BoosterType;

namespace {
constexpr const char* kBoosterIcons = "AssetBundles/boosteroffericons";
constexpr const char* kConsumableIcons = "AssetBundles/consumableoffericons";
constexpr const char* kAdOrigin = "booster cooldown";

double EcoPoints() {
  return GameLogic::LocalPlayer::Instance().EcoPoints();
}
std::string Currency(double value) {
  return CurrencyUtilities::CurrencyToString(value);
}
// Does nothing when there is no menu manager.
void BlockInput(bool blocked) {
  if (Quarn::MenuManager* menus = Quarn::MenuManager::Instance()) menus->SetInputBlocked(blocked);
}
}  // namespace

// Writes a time with its largest unit: 45 gives "45 s", 90 gives "1:30 min" and 3600 gives "1 h".
// With the sign, -60 gives "-1 min"; with minutes forced, 45 gives "0:45 min".
std::string BoosterDuration(int seconds, bool withSign, bool minutesForced) {
  std::string text;
  if (withSign) text += seconds > 0 ? "+" : "-";
  // The parts are taken from the absolute value, since the sign has already been written.
  const long total = std::labs(static_cast<long>(seconds));
  const long hours = total / 3600 % 24, minutes = total / 60 % 60, rest = total % 60;
  std::string number;
  if (hours > 0) number += std::to_string(hours);
  const bool minutesWritten = minutesForced || minutes > 0;
  if (minutesWritten) number += std::to_string(minutes);
  // Seconds are padded only behind minutes: 65 becomes "1:05", while 5 alone stays "5".
  if (rest > 0) number += (minutesWritten ? (rest < 10 ? ":0" : ":") : "") + std::to_string(rest);
  text += number.empty() ? "0" : number;
  if (minutesForced) return text + " min";
  if (hours > 0) return text + " h";
  if (minutes > 0) return text + " min";
  return text + " s";
}

// ---- ShopBoosterEntry

void ShopBoosterEntry::Reflect(engine::ClassBuilder<ShopBoosterEntry>& b) {
  ORLIN_FIELDS(b, nameText, descriptionText, maxLevelText, effectNameText, costText,
               upgradeButtonLabel, icon, cooldownFillImage, levelText, currentEffectValueText,
               upgradedEffectValueText, currentDurationText, upgradedDurationText,
               currentCooldownText, upgradedCooldownText, ecoPointIcon, upgradedValueContainer,
               upgradedDurationContainer, upgradedCooldownContainer, maxLevelContainer,
               instantBoosterVfx, currentCooldownDuration, upgradeButton, useButton,
               resetCooldownButton, syncTextCounter, levelCounter, effectCounter, durationCounter,
               cooldownCounter, noDurationLocaKey, upgradeButtonLabelLocaKey, buyButtonLabelLocaKey)
}

// Level 0 means not bought yet.
bool ShopBoosterEntry::IsBought() const {
  return record && record->CurrentLevel() > 0;
}

bool ShopBoosterEntry::IsAtTop() const {
  return record && record->Data() && record->CurrentLevel() >= record->Data()->MaxLevel();
}

bool ShopBoosterEntry::IsInstant() const {
  return record && record->Data() && record->Data()->Type == BoosterType::InstantEco;
}

// Rows count from 0 and levels from 1, so level 3 reads row 2. Level 0 also reads row 0, which
// lets an unbought booster show what its first level offers. The index is capped at the last row.
const GameData::BoosterLevels* ShopBoosterEntry::CurrentRow() const {
  if (!record || !record->Data() || record->Data()->Levels.empty()) return nullptr;
  const auto& levels = record->Data()->Levels;
  const auto index = static_cast<std::size_t>(std::max(record->CurrentLevel() - 1, 0));
  return &levels[std::min(index, levels.size() - 1)];
}

// The next level's row index equals the current level: at level 2 it is row 2, the third one. At
// level 0 this is the same row as CurrentRow(), so all gains are zero before the first purchase.
const GameData::BoosterLevels* ShopBoosterEntry::UpgradedRow() const {
  if (!record || !record->Data() || record->Data()->Levels.empty()) return nullptr;
  const auto& levels = record->Data()->Levels;
  const int last = static_cast<int>(levels.size()) - 1;
  return &levels[static_cast<std::size_t>(std::clamp(record->CurrentLevel(), 0, last))];
}

// The price stands in the row of the level being bought, so the result changes as soon as the
// record levels up.
double ShopBoosterEntry::CostAmount() const {
  const auto* row = UpgradedRow();
  return row ? row->Costs : 0;
}

// An instant booster's value is a percentage of the next tree step: a Value of 20 with 500 points
// gives 100. Other types show their value as it is.
double ShopBoosterEntry::EffectValue(const GameData::BoosterLevels& row) const {
  if (IsInstant()) return row.Value / 100.0 * NextTreeStepPoints();
  return row.Value;
}

void ShopBoosterEntry::Initialize(std::shared_ptr<GameLogic::BoosterRecord> booster) {
  // Runs once, so listeners are not added twice. A call without a booster or its data leaves the
  // card uninitialised, and a later call can still succeed.
  if (isInitialized || !booster || !booster->Data()) return;
  isInitialized = true;
  record = std::move(booster);
  effectPrefix = "+";
  // An instant booster shows an amount of points, which takes no percent sign.
  effectSuffix = IsInstant() ? "" : "%";
  UpdateView();
  if (upgradeButton) upgradeButton->onClick.Add(this, &ShopBoosterEntry::TryPurchaseLevelUp);
  if (useButton) useButton->onClick.Add(this, &ShopBoosterEntry::OnUseClicked);
  if (resetCooldownButton)
    resetCooldownButton->onClick.Add(this, &ShopBoosterEntry::OnResetCooldownClicked);
  // This event ends a count-up: it redraws the card and gives input back.
  if (syncTextCounter)
    subscriptions_.Add(syncTextCounter->OnFinished.Subscribe(
        this, &ShopBoosterEntry::HandleBoosterValueTextsUpdated));
  counterElements = {levelCounter.Get(), effectCounter.Get()};
  // An instant booster has no duration to count.
  if (!IsInstant()) counterElements.push_back(durationCounter.Get());
  counterElements.push_back(cooldownCounter.Get());
  // Counters not assigned on the card are dropped, so StartCounter() gets no null entries.
  std::erase(counterElements, nullptr);
  // A changed balance affects whether the upgrade can be paid, so the button alone is updated.
  subscriptions_.Add(GameLogic::LocalPlayer::OnEcoPointsChanged.Subscribe(
      [this](double, double) { UpdateUpgradeButton(); }));
  // An instant booster's effect depends on the next tree step, so its texts are out of date once
  // the tree grows.
  subscriptions_.Add(
      GameLogic::TreeRecord::OnTreeLevelUpgraded.Subscribe([this](int) { UpdateView(); }));
}

void ShopBoosterEntry::OnCachedEnable() {
  StartLayoutRefresh(*this);
}

void ShopBoosterEntry::OnDisable() {
  // A count-up cut short (the shop closed under it) must not leave input blocked.
  FinishCountUp();
}

void ShopBoosterEntry::OnDestroy() {
  // Callbacks capture `this`, so they are released before the card goes away.
  subscriptions_.Clear();
  FinishCountUp();
}

void ShopBoosterEntry::UpdateUpgradeButton() {
  // A cost equal to the balance can be paid, matching the check in TryPurchaseLevelUp().
  SetInteractable(upgradeButton.Get(), EcoPoints() >= CostAmount());
}

void ShopBoosterEntry::UpdateView() {
  const auto* current = CurrentRow();
  const auto* upgraded = UpgradedRow();
  // A row exists only if the record and its data do, which is what allows the dereference below.
  if (!current || !upgraded) return;
  const auto& data = *record->Data();
  const int level = record->CurrentLevel();
  const std::string id = std::to_string(data.ID);
  SetText(nameText.Get(), Localized("MENU_SHOP_BOOSTER_" + id + "_NAME"));
  SetText(descriptionText.Get(), Localized("MENU_SHOP_BOOSTER_" + id + "_DESCRIPTION"));
  SetText(effectNameText.Get(), Localized("MENU_SHOP_BOOSTER_" + id + "_EFFECT"));
  LoadIcon(&Utilities::GetBoosterOfferIconById, "BOOSTER_" + id + "_Icon", kBoosterIcons, icon);
  // Reported on every redraw, so the level also reaches the achievements when the card is first
  // drawn, not just after a purchase.
  GameLogic::AchievementManager::Instance().TrackLevel(GameData::AchievementType::ReachBoosterLevel,
                                                       data.ID, level);
  SetText(levelText.Get(), std::to_string(level));
  SetText(maxLevelText.Get(), "/" + std::to_string(data.MaxLevel()));

  // Current values.
  const double value = EffectValue(*current);
  SetShown(ecoPointIcon.Get(), IsInstant());
  // These types show their value without the "+" prefix, and values under 10 go through Number()
  // instead of the currency format.
  if (data.Type == BoosterType::BoostAnimalTick || IsInstant()) {
    SetText(currentEffectValueText.Get(),
            (value < 10 ? Number(value) : Currency(value)) + effectSuffix);
    SetText(currentDurationText.Get(),
            IsInstant() ? Localized(noDurationLocaKey) : BoosterDuration(current->Time));
  } else {
    SetText(currentEffectValueText.Get(), effectPrefix + Currency(value) + effectSuffix);
    SetText(currentDurationText.Get(), BoosterDuration(current->Time));
  }
  SetText(currentCooldownText.Get(), BoosterDuration(current->Cooldown));

  // Upgraded values.
  const bool bought = IsBought(), top = IsAtTop();
  // Gains are differences between the two rows. A cooldown falling from 600 to 540 seconds gives
  // -60, shown as "-1 min".
  const double gain = EffectValue(*upgraded) - value;
  const int timeGain = upgraded->Time - current->Time;
  const int cooldownGain = upgraded->Cooldown - current->Cooldown;
  // At the top there is no next level to describe; these texts stay as they were and their
  // containers and the upgrade button are hidden below.
  if (!top) {
    SetText(upgradedEffectValueText.Get(),
            "+" + (gain < 10 ? TwoDecimals(gain) : Currency(gain)) + effectSuffix);
    SetText(upgradedDurationText.Get(), BoosterDuration(timeGain, true));
    SetText(upgradedCooldownText.Get(), BoosterDuration(cooldownGain, true));
    SetText(costText.Get(), Currency(CostAmount()));
  }
  // A gain is shown only for a booster that is owned, can still rise and really changes in this
  // value.
  SetShown(upgradedValueContainer.Get(), gain != 0 && bought && !top);
  SetShown(upgradedDurationContainer.Get(), timeGain != 0 && bought && !top && !IsInstant());
  SetShown(upgradedCooldownContainer.Get(), cooldownGain != 0 && bought && !top);

  // Buttons.
  SetText(upgradeButtonLabel.Get(),
          Localized(bought ? upgradeButtonLabelLocaKey : buyButtonLabelLocaKey));
  SetShown(upgradeButton.Get(), !top);
  // A first setting by ownership; HandleBoosterTick() at the end also takes the cooldown into
  // account, so it must run after this.
  SetShown(useButton.Get(), bought);
  SetShown(maxLevelContainer.Get(), top);
  UpdateUpgradeButton();
  StartLayoutRefresh(*this);
  HandleBoosterTick();
}

// Refreshes what changes with time. An owned booster shows either the use button or the reset
// button, and one not yet bought shows neither.
void ShopBoosterEntry::HandleBoosterTick() {
  const auto* current = CurrentRow();
  if (!current) return;
  const bool bought = IsBought(), available = record->IsAvailable();
  SetShown(useButton.Get(), available && bought);
  SetShown(resetCooldownButton.Get(), !available && bought);
  const int remaining = static_cast<int>(record->RemainingCooldown().TotalSeconds());
  // When ready, the label shows the full cooldown; otherwise it shows the time left with minutes
  // forced, so the last 45 seconds read "0:45 min".
  const std::string text =
      available ? BoosterDuration(current->Cooldown) : BoosterDuration(remaining, false, true);
  for (const auto& label : currentCooldownDuration) SetText(label.Get(), text);
  if (cooldownFillImage)
    cooldownFillImage->SetFillAmount(available || current->Cooldown <= 0
                                         ? 1.0f
                                         : static_cast<float>(remaining) /
                                               static_cast<float>(current->Cooldown));
}

void ShopBoosterEntry::TryPurchaseLevelUp() {
  // Clicks during a running count-up are ignored, so a second purchase cannot replace the values
  // being animated.
  if (!record || countingUp || IsAtTop()) return;
  // Cost and ownership are read before LevelUp(), which changes the answers of both.
  const double cost = CostAmount();
  if (EcoPoints() < cost) return;
  const bool upgrade = IsBought();
  if (upgrade) {
    // At level 2 the change runs from row 1 to row 2. The counters must get these values now,
    // while the record still has the old level.
    const auto& levels = record->Data()->Levels;
    const int level = record->CurrentLevel();
    const auto& from = levels[static_cast<std::size_t>(level - 1)];
    const auto& to = levels[static_cast<std::size_t>(level)];
    // Counters take a start value and a difference, so level 2 is passed as 2 and 1.
    if (levelCounter) levelCounter->UpdateValues(level, 1);
    if (effectCounter) {
      effectCounter->UpdateValues(EffectValue(from), EffectValue(to) - EffectValue(from));
      effectCounter->SetCurrentValuePrefix(IsInstant() ? "" : "+");
      effectCounter->SetCurrentValueSuffix(effectSuffix);
      effectCounter->SetUpgradedValueSuffix(effectSuffix);
      effectCounter->SetUpgradedValuePrefix("+");
    }
    if (durationCounter) durationCounter->UpdateValues(from.Time, to.Time - from.Time);
    if (cooldownCounter) cooldownCounter->UpdateValues(from.Cooldown, to.Cooldown - from.Cooldown);
  }
  GameLogic::LocalPlayer::Instance().ReduceEcoPoints(cost);
  record->LevelUp();
  // The eco points paid and the level bought reach the disk together.
  GameLogic::OrlinTimeManager::Instance().SaveEverything(true);
  // A first purchase has no earlier values to count from, so the card is simply redrawn.
  if (!upgrade || record->CurrentLevel() <= 1) {
    UpdateView();
    return;
  }
  // Cost and button follow the new level at once; the remaining texts are left to the counters and
  // the redraw at the end.
  SetText(costText.Get(), Currency(CostAmount()));
  UpdateUpgradeButton();
  StartLayoutRefresh(*this);
  // Set before either way of finishing, because HandleBoosterValueTextsUpdated() returns early
  // while the flag is clear and input would stay blocked.
  countingUp = true;
  BlockInput(true);
  const bool canCount =
      syncTextCounter && syncTextCounter->Node()->ActiveInHierarchy() && syncTextCounter->Enabled();
  if (!canCount) {
    // A counter that cannot run would never report its end: finish at once.
    HandleBoosterValueTextsUpdated();
    return;
  }
  syncTextCounter->StartCounter(counterElements);
}

void ShopBoosterEntry::FinishCountUp() {
  // Called on a normal finish, on disable and on destroy. The flag makes repeated calls harmless
  // and unblocks input once for each count-up.
  if (!countingUp) return;
  countingUp = false;
  BlockInput(false);
}

void ShopBoosterEntry::HandleBoosterValueTextsUpdated() {
  // An end reported after the count-up was already cut short is ignored.
  if (!countingUp) return;
  UpdateView();
  FinishCountUp();
}

void ShopBoosterEntry::OnUseClicked() {
  if (!record || !record->IsAvailable()) return;
  // Activation can still be refused, in which case the buttons stay as they are.
  if (!record->Activate()) return;
  // Swaps the buttons immediately instead of waiting for the next booster tick.
  SetShown(useButton.Get(), false);
  SetShown(resetCooldownButton.Get(), true);
  Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
  if (IsInstant() && menus && instantBoosterVfx && icon)
    menus->PlayUiVfx(instantBoosterVfx.Get(), icon->Node()->GetTransform()->Position());
}

void ShopBoosterEntry::OnResetCooldownClicked() {
  Backend::BackendManager* hub = Backend::BackendManager::Instance();
  // A booster that is already available has no cooldown to reset, so no video is requested.
  if (!record || record->IsAvailable() || !hub) return;
  LogEvent("ad_request", {{"ad_origin_requested", std::string(kAdOrigin)}});
  auto& ads = hub->Ads();
  // The answer may come after the card is gone. The handler therefore holds a weak reference to
  // the record and nothing of the card itself.
  std::weak_ptr<GameLogic::BoosterRecord> booster = record;
  // Installed before Show() starts, so that an early answer finds its handler.
  ads.SetOnWatchAdResult([booster](Backend::WatchAdResult result,
                                   const std::shared_ptr<Backend::AdvertisementVideoData>&) {
    // The hub is looked up again because it may have gone in the meantime. The slot is emptied for
    // every result, not just for success.
    if (Backend::BackendManager* now = Backend::BackendManager::Instance())
      now->Ads().SetOnWatchAdResult(nullptr);
    const auto watched = booster.lock();
    // A skipped or failed video changes nothing. On success the placement data is not consulted,
    // as the reward is the reset itself.
    if (result != Backend::WatchAdResult::SUCCESS || !watched) return;
    watched->ResetCooldown();
    GameLogic::TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::WatchVideos, 1);
    LogEvent("ad_complete", {{"ad_origin", std::string(kAdOrigin)}});
  });
  StartRoutine(ads.Show(std::nullopt));
}

// ---- ShopConsumableOffer

void ShopConsumableOffer::Reflect(engine::ClassBuilder<ShopConsumableOffer>& b) {
  ORLIN_FIELDS(b, nameText, descriptionText, ownedAmountText, effectNameText, effectValueText,
               durationText, costText, icon, buyButton, ecoGenLocaKey)
}

void ShopConsumableOffer::Initialize(engine::services::StoreItem item) {
  offerData = std::move(item);
  // "CONSUMABLE_3": the consumable's id is the second part.
  const auto underscore = offerData.itemId.find('_');
  // "CONSUMABLE_3" gives 3. An id without "_" or without digits after it gives 0.
  consumableId =
      underscore == std::string::npos ? 0 : std::atoi(offerData.itemId.c_str() + underscore + 1);
  // The lookup may find nothing; Draw() then leaves out the effect and duration, and
  // OnBuyClicked() opens no dialog.
  consumableData = GameLogic::InventoryManager::Instance().GetConsumableById(consumableId);
  Draw();
  if (buyButton) buyButton->onClick.Add(this, &ShopConsumableOffer::OnBuyClicked);
  subscriptions_.Add(
      ShopModule::UpdateConsumable.Subscribe(this, &ShopConsumableOffer::UpdateConsumableOffer));
  StartLayoutRefresh(*this);
}

void ShopConsumableOffer::Draw() {
  // For "CONSUMABLE_3" the name is looked up under "MENU_SHOP_OFFER_CONSUMABLE_3_NAME".
  const std::string key = "MENU_SHOP_OFFER_" + Upper(offerData.itemId);
  SetText(nameText.Get(), Localized(key + "_NAME"));
  SetText(descriptionText.Get(), Localized(key + "_DESCRIPTION"));
  LoadIcon(&Utilities::GetConsumableOfferIconById, Upper(offerData.itemId) + "_OfferIcon",
           kConsumableIcons, icon);
  RefreshOwnedConsumableAmount();
  SetText(effectNameText.Get(), Localized(ecoGenLocaKey));
  if (consumableData) {
    // A BoostPercentage of 200 becomes a factor of 2, and a Time of 90 seconds becomes 1.5
    // minutes.
    SetText(effectValueText.Get(), "x" + Number(consumableData->BoostPercentage / 100.0));
    SetText(durationText.Get(), Number(consumableData->Time / 60.0) + " min");
  }
  SetText(costText.Get(), Currency(AcornPrice(offerData)));
  SetInteractable(buyButton.Get(), GoldenAcorns() >= AcornPrice(offerData));
}

void ShopConsumableOffer::RefreshOwnedConsumableAmount() {
  SetText(ownedAmountText.Get(),
          Currency(GameLogic::InventoryManager::Instance().GetConsumableAmountById(consumableId)));
}

void ShopConsumableOffer::UpdateConsumableOffer(const engine::services::ItemInstance& instance) {
  // The event reaches all consumable cards, so each one picks out its own item by id.
  if (instance.itemId == offerData.itemId) RefreshOwnedConsumableAmount();
}

void ShopConsumableOffer::OnBuyClicked() {
  if (!consumableData) return;
  if (auto* dialog = ConfirmConsumablePurchaseDialogue::Instance())
    dialog->Show(consumableData, offerData);
}

void ShopConsumableOffer::OnDestroy() {
  subscriptions_.Clear();
}

// ---- ShopBoosterView

void ShopBoosterView::Reflect(engine::ClassBuilder<ShopBoosterView>& b) {
  ORLIN_FIELDS(b, tutorialSteps, boosterBlueprint, boosterContainer, consumableOfferBlueprint,
               consumableOfferContainer)
}

void ShopBoosterView::OnCachedEnable() {
  // Cards are created once; later openings reuse them and skip to the amount refresh at the end.
  if (!isInitialized) {
    isInitialized = true;
    auto make = [](const engine::Ref<engine::SceneNode>& blueprint,
                   const engine::Ref<engine::Transform>& parent) -> engine::SceneNode* {
      // Without a blueprint or a container there is no copy, and the loops below pass over that
      // entry.
      if (!blueprint || !parent) return nullptr;
      engine::SceneNode* copy = Quarn::SceneNodePool::Instantiate(
          blueprint.Get(), parent->Node(), std::nullopt, std::nullopt, glm::vec3(1.0f));
      if (copy) copy->SetActive(true);
      return copy;
    };
    auto& boosters = GameLogic::BoosterManager::Instance();
    for (const auto& booster : boosters.Records()) {
      engine::SceneNode* copy = make(boosterBlueprint, boosterContainer);
      auto* card = copy ? copy->GetComponent<ShopBoosterEntry>() : nullptr;
      // A copy whose blueprint lacks the card component is neither initialised nor listed.
      if (!card) continue;
      card->Initialize(booster);
      instantiatedBoosterEntries.emplace_back(card);
    }
    // Without a shop service the page still shows its boosters, just no consumable offers.
    if (IShopModule* shop = ShopService())
      for (const auto& item : shop->GetStore("CONSUMABLES")) {
        engine::SceneNode* copy = make(consumableOfferBlueprint, consumableOfferContainer);
        auto* card = copy ? copy->GetComponent<ShopConsumableOffer>() : nullptr;
        if (!card) continue;
        card->Initialize(item);
        instantiatedConsumableOffers.emplace_back(card);
      }
    // One subscription serves all booster cards, and the check skips cards whose reference has
    // become empty.
    subscriptions_.Add(boosters.OnBoosterTick.Subscribe([this] {
      for (const auto& card : instantiatedBoosterEntries)
        if (card) card->HandleBoosterTick();
    }));
    // Comes after the cards are built, so the steps start on a filled page.
    Tutorial::ActivateEach(tutorialSteps);
  }
  // Runs on every opening, since amounts may have changed while the page was closed.
  for (const auto& card : instantiatedConsumableOffers)
    if (card) card->RefreshOwnedConsumableAmount();
}

void ShopBoosterView::OnDestroy() {
  // The tick callback captures this view, so it must not remain subscribed after the view is
  // destroyed.
  subscriptions_.Clear();
}

}  // namespace Orlin::Shop
