/*
 * Runs the shop page with its packages, daily offers, reroll button and free eco-point offers.
 * Enabling the page subscribes to inventory, offer and timer events and then builds the cards from
 * the shop service; disabling it drops those subscriptions. Package and free-offer cards are
 * pooled copies that `Init` fills, while the daily cards are fixed and are filled again whenever
 * the offers or the inventory change. Answers from the server arrive later, so callbacks that
 * touch the page or a card first check that it still exists. `rerollPending` and `claiming` block
 * a second request while one is under way.
 */
#include "shop/menus/offers_page.h"

#include <algorithm>

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/config_data.h"
#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/jobs/time_tracker.h"
#include "foundation/pools/scene_node_pool.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/widgets/progress_bar.h"
#include "progression/achievements/achievement_manager.h"
#include "progression/notifiers/notifier_manager.h"
#include "progression/tasks/task_manager.h"
#include "shop/catalog_values.h"
#include "shop/menus/confirm_dialogs.h"
#include "shop/menus/offer_slot.h"
#include "shop/menus/shop_ui.h"
#include "shop/shop_module.h"
#include "tutorial/tutorial_step_component.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"
#include "world/time/orlin_time_manager.h"

ORLIN_CLASS(Orlin::Shop::BundleOfferContentView, "Orlin.Shop.BundleOfferContentView")
ORLIN_CLASS(Orlin::Shop::ShopBundleOfferView, "Orlin.Shop.ShopBundleOfferView")
ORLIN_CLASS(Orlin::Shop::ShopDailyOfferView, "Orlin.Shop.ShopDailyOfferView")
ORLIN_CLASS(Orlin::Shop::ShopDailyOffers, "Orlin.Shop.ShopDailyOffers")
ORLIN_CLASS(Orlin::Shop::ShopFreeOffer, "Orlin.Shop.ShopFreeOffer")
ORLIN_CLASS(Orlin::Shop::ShopBundlesView, "Orlin.Shop.ShopBundlesView")

namespace Orlin::Shop {

using namespace Screens;
namespace svc = engine::services;
using engine::Debug;
using Daily = GameData::TaskEnum::TaskTimeType;

namespace {
constexpr const char* kAdOrigin = "shop reroll offer";
constexpr const char* kFreeOfferNotifier = "FreeOfferNotifier";

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}
Backend::BackendManager* Hub() {
  return Backend::BackendManager::Instance();
}
GameLogic::OrlinTimeManager& Clock() {
  return GameLogic::OrlinTimeManager::Instance();
}
// Prefers the name sent with the error and falls back to the name of its code when that is empty.
std::string CodeName(const Backend::BackendError& error) {
  return error.name.empty() ? std::string(svc::BackendErrorName(error.code)) : error.name;
}
void LogFailure(const std::string& message, const Backend::BackendError& error) {
  Debug::LogError(message);
  Debug::LogError(CodeName(error));
}
// Takes a copy of the archetype from the pool and returns its `Card` component. The result is null
// when the archetype, the parent or the copy is missing, so callers test it before use.
template <class Card>
Card* Spawn(const engine::Ref<engine::SceneNode>& archetype,
            const engine::Ref<engine::Transform>& parent) {
  if (!archetype || !parent) return nullptr;
  engine::SceneNode* copy = Quarn::SceneNodePool::Instantiate(
      archetype.Get(), parent->Node(), std::nullopt, std::nullopt, glm::vec3(1.0f));
  if (!copy) return nullptr;
  copy->SetActive(true);
  return copy->GetComponent<Card>();
}
// Skips cards destroyed in the meantime. Emptying the list matters as much as returning the nodes,
// since a second call would otherwise hand the same nodes back again.
template <class Card>
void ReturnAll(std::vector<engine::Ref<Card>>& cards) {
  for (const auto& card : cards)
    if (card) Quarn::SceneNodePool::ReturnToPool(card->Node());
  cards.clear();
}
}  // namespace

// One unseen animal is enough to answer true, and `BuildPackages` then leaves the whole package
// out. An id ending in "ANIMAL_12" is looked up as species 12; ids without a number and species
// without a record do not count as unseen.
bool HoldsUnseenAnimal(const engine::services::CatalogItem& item) {
  if (!item.bundle || !item.bundle->bundledItems) return false;
  for (const std::string& id : *item.bundle->bundledItems) {
    if (!Contains(id, "ANIMAL")) continue;
    const auto species = NumberAfterLastUnderscore(id);
    if (!species) continue;
    const auto record = GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(
        static_cast<GameData::AnimalEnum::AnimalSpecies>(*species));
    if (record && record->CaptureStatus() == GameData::AnimalEnum::AnimalCaptureStatus::Unseen)
      return true;
  }
  return false;
}

// ---- Package card

void BundleOfferContentView::Reflect(engine::ClassBuilder<BundleOfferContentView>& b) {
  ORLIN_FIELDS(b, amountContent, valueContent)
}

void BundleOfferContentView::SetAmountContent(int value) {
  SetText(amountContent.Get(), std::to_string(value) + "x");
}

void BundleOfferContentView::SetValueContent(const std::string& value) {
  SetText(valueContent.Get(), value);
}

void ShopBundleOfferView::Reflect(engine::ClassBuilder<ShopBundleOfferView>& b) {
  ORLIN_FIELDS(b, header, sale, price, hcOfferContentArchetype, scOfferContentArchetype,
               animalOfferContentArchetype, consumableOfferContentArchetype, transformList);
  b.Method<&ShopBundleOfferView::OnBuyButtonClick>("OnBuyButtonClick");
}

// Remembers the new line in `lines`, which is how the next `Init` finds it and returns it to the
// pool.
BundleOfferContentView* ShopBundleOfferView::AddLine(
    const engine::Ref<engine::SceneNode>& archetype) {
  auto* line = Spawn<BundleOfferContentView>(archetype, transformList);
  if (line) lines.emplace_back(line);
  return line;
}

// Lines are added in a fixed order: animals and consumables by count, then eco points, then golden
// acorns.
void ShopBundleOfferView::Init(engine::services::CatalogItem package) {
  // Lines of the package shown before go back first, or they would stand above the new ones.
  ReturnAll(lines);
  item = std::move(package);
  const int number = NumberAfterLastUnderscore(item.itemId).value_or(0);
  SetText(header.Get(), Localized("SHOP_PACKAGE_" + std::to_string(number)));

  // The bundled ids by how often they stand in the list, most first; ties keep their order.
  std::vector<std::pair<std::string, int>> groups;
  if (item.bundle && item.bundle->bundledItems)
    for (const std::string& id : *item.bundle->bundledItems) {
      // A linear search over a vector keeps the groups in the order they were first seen, which
      // the stable sort relies on for ties. The list A, B, B, C becomes A 1, B 2, C 1 and is then
      // sorted to B 2, A 1, C 1.
      auto it = std::find_if(groups.begin(), groups.end(),
                             [&id](const auto& group) { return group.first == id; });
      if (it == groups.end())
        groups.emplace_back(id, 1);
      else
        ++it->second;
    }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  Backend::BackendManager* hub = Hub();
  for (const auto& [id, count] : groups) {
    const auto n = NumberAfterLastUnderscore(id);
    // An id without a number names no animal or consumable and gets no line.
    if (!n) continue;
    if (Contains(id, "ANIMAL")) {
      // The name comes from the game data, not from the player's record, so it does not depend on
      // the player's progress with the species.
      const auto animal = hub ? hub->GameData().GetSettingsForAnimalSpecies(
                                    static_cast<GameData::AnimalEnum::AnimalSpecies>(*n))
                              : nullptr;
      if (!animal) continue;
      if (auto* line = AddLine(animalOfferContentArchetype)) {
        line->SetAmountContent(count);
        line->SetValueContent(
            Localized("ANIMAL_NAME_" + Upper(animal->CleanName()) + "_" + animal->Version()) + " " +
            Localized("VISIT_LABEL"));
      }
    } else if (Contains(id, "CONSUMABLE")) {
      if (auto* line = AddLine(consumableOfferContentArchetype)) {
        line->SetAmountContent(count);
        line->SetValueContent(
            Localized("MENU_SHOP_OFFER_CONSUMABLE_" + std::to_string(*n) + "_NAME"));
      }
    }
  }
  // The presence of "Multiplier" decides whether there is an eco line; an amount that cannot be
  // worked out is shown as 0.
  if (HasCustomData(item.customData, "Multiplier"))
    if (auto* line = AddLine(scOfferContentArchetype))
      line->SetValueContent(CurrencyUtilities::CurrencyToString(
          ShopModule::EcoAmount(item.customData, item.itemId).value_or(0)));
  if (HasCustomData(item.customData, "Sale"))
    if (const auto percent = CustomDataNumber(item.customData, "Sale", item.itemId))
      SetText(sale.Get(), Number(*percent) + "%");
  if (item.bundle) {
    // A bundle without golden acorns has no entry here and gets no line.
    const auto acorns = item.bundle->bundledVirtualCurrencies.find(ShopModule::kHardCurrency);
    if (acorns != item.bundle->bundledVirtualCurrencies.end())
      if (auto* line = AddLine(hcOfferContentArchetype))
        line->SetValueContent(std::to_string(acorns->second));
  }
  IShopModule* shop = ShopService();
  const auto controller = shop ? shop->Controller() : nullptr;
  // The price text comes from the store controller, already localized; without a controller the
  // price is left empty.
  SetText(price.Get(), controller ? controller->GetLocalizedPrizeOfProduct(item.itemId) : "");
  StartLayoutRefresh(*this);
}

// Gives each line as amount, space, value. The space is there even when one side is empty, as on
// eco and acorn lines, where `Init` sets no amount.
std::vector<std::string> ShopBundleOfferView::Lines() const {
  std::vector<std::string> shown;
  for (const auto& line : lines)
    if (line)
      shown.push_back((line->amountContent ? line->amountContent->GetText() : "") + " " +
                      (line->valueContent ? line->valueContent->GetText() : ""));
  return shown;
}

// Only starts the purchase; nothing is granted here. The request is logged before the controller
// is looked up, so the log counts taps, not purchases that were started.
void ShopBundleOfferView::OnBuyButtonClick() {
  LogTransactionRequested("BundleOffer", item.itemId);
  IShopModule* shop = ShopService();
  const auto controller = shop ? shop->Controller() : nullptr;
  if (controller) controller->BuyProductID(item.itemId);
}

// ---- Daily offers

void ShopDailyOfferView::Reflect(engine::ClassBuilder<ShopDailyOfferView>& b) {
  ORLIN_FIELDS(b, header, background, frame, icon, amount, progressBar, costs, buyBtnGo, buyButton,
               arrowGo, emptyGo)
}

void ShopDailyOfferView::OnCachedAwake() {
  // Subscribed once here and not in `Init`, which runs again on every inventory change and would
  // add another handler each time.
  if (buyButton) buyButton->onClick.Add(this, &ShopDailyOfferView::OnBuyClicked);
}

// Switches the card between its empty look and a filled one. The same card goes back and forth
// between them, so each branch also undoes what the other one set.
void ShopDailyOfferView::Init(const OfferData& offer) {
  // Turned off until the new sprite has loaded; an empty card leaves it off.
  if (icon) icon->SetEnabled(false);
  // Kept because `OnBuyClicked` passes this copy on to the dialog.
  offerData = offer;
  const OfferKind kind = KindOf(offer);
  if (kind == OfferKind::Empty) {
    SetText(header.Get(), "");
    SetText(amount.Get(), "");
    SetShown(icon.Get(), false);
    SetShown(frame.Get(), false);
    SetShown(progressBar.Get(), false);
    SetShown(buyBtnGo.Get(), false);
    SetShown(arrowGo.Get(), false);
    if (background) background->SetEnabled(false);
    SetShown(emptyGo.Get(), true);
    return;
  }
  // The two nulls at the end make a consumable use the same picture and amount widgets as an
  // animal.
  FillOfferSlot(offer, {header.Get(), frame.Get(), icon, amount.Get(), progressBar.Get(),
                        costs.Get(), nullptr, nullptr});
  SetShown(icon.Get(), true);
  SetShown(frame.Get(), true);
  if (kind == OfferKind::Animal) SetShown(progressBar.Get(), true);
  if (background) background->SetEnabled(true);
  SetShown(emptyGo.Get(), false);
  // A balance equal to the price is enough: with a price of 50, 50 acorns enable the button and 49
  // do not.
  SetInteractable(buyButton.Get(), GoldenAcorns() >= OfferPrice(offer));
  // A card that showed a sold-out offer before a reroll shows the new offer's button again.
  SetShown(buyBtnGo.Get(), !offer.IsSoldOut());
  SetShown(arrowGo.Get(), offer.IsSoldOut());
}

// Buys nothing itself; it opens the confirmation dialog for the offer's kind. Everything that is
// not a consumable goes to the general dialog, and without a dialog instance the tap does nothing.
void ShopDailyOfferView::OnBuyClicked() {
  if (KindOf(offerData) == OfferKind::Consumable) {
    if (auto* dialog = ConfirmConsumableOfferPurchaseDialogue::Instance()) dialog->Show(offerData);
  } else if (auto* dialog = ConfirmOfferPurchaseDialogue::Instance()) {
    dialog->Show(offerData);
  }
}

void ShopDailyOffers::Reflect(engine::ClassBuilder<ShopDailyOffers>& b) {
  ORLIN_FIELDS(b, animalOffers, consumableOffers)
}

// Pairs cards and offers by position and stops at the shorter list. With 3 cards and 2 offers the
// third card keeps what it showed.
void ShopDailyOffers::Init() {
  IShopModule* shop = ShopService();
  const auto offers = shop ? shop->OffersData() : nullptr;
  if (!offers) return;
  for (std::size_t i = 0; i < animalOffers.size() && i < offers->AnimalOffers.size(); ++i)
    if (animalOffers[i]) animalOffers[i]->Init(offers->AnimalOffers[i]);
  for (std::size_t i = 0; i < consumableOffers.size() && i < offers->ConsumableOffers.size(); ++i)
    if (consumableOffers[i]) consumableOffers[i]->Init(offers->ConsumableOffers[i]);
}

// ---- Free offers

void ShopFreeOffer::Reflect(engine::ClassBuilder<ShopFreeOffer>& b){
    ORLIN_FIELDS(b, offerIcon, rewardIcon, rewardAmount, remainingTimeText, takeButtonTimeText,
                 takeButton, claimOfferEffectBlueprint)}

// Fractions of a second are cut off and each part is padded to two digits: 3725.8 seconds give
// "01h 02m 05s".
std::string ShopFreeOffer::Countdown(engine::TimeSpan remaining) {
  const long long total = static_cast<long long>(remaining.TotalSeconds());
  char text[32];
  std::snprintf(text, sizeof text, "%02lldh %02lldm %02llds", total / 3600 % 24, total / 60 % 60,
                total % 60);
  return text;
}

// Both the reward label and the payout read this value, so the player gets the amount the card
// shows. It is 0 when the amount cannot be read.
double ShopFreeOffer::EcoAmount() const {
  return ShopModule::EcoAmount(item.customData, item.itemId).value_or(0);
}

void ShopFreeOffer::Init(engine::services::CatalogItem offer) {
  item = std::move(offer);
  if (offerIcon) offerIcon->SetEnabled(false);
  // Has to be cleared before `UpdateOfferView`, which does not enable the button while a claim is
  // running.
  claiming = false;
  UpdateOfferView();
  // `Init` can run again on the same card; without this a single tap would call the handler more
  // than once.
  listeners_.Clear();
  if (takeButton)
    listeners_.Add(takeButton->onClick.Subscribe(this, &ShopFreeOffer::OnTakeButtonClickedEvent));
}

// Holds at most one tick subscription: switching on again replaces `tick_`, and switching off
// assigns an empty one. Without a global tracker the countdown does not run.
void ShopFreeOffer::TrackTime(bool on) {
  if (!on) {
    tick_ = {};
    return;
  }
  if (Quarn::TimeTracker* tracker = Clock().GlobalTimeTracker())
    tick_ = tracker->OnTimerInterval.Subscribe(this, &ShopFreeOffer::TimeTick);
}

// Works out from the stash whether the offer can be taken. No stored end time, or one that has
// passed, means available; a later one starts the countdown. The end time is stored per offer
// number, so each free offer cools down on its own.
void ShopFreeOffer::UpdateOfferView() {
  id = NumberAfterLastUnderscore(item.itemId).value_or(0);
  // Off by default; only the available branch further down turns it on.
  SetInteractable(takeButton.Get(), false);
  bool available = true;
  const std::string key = kAvailableKey + std::to_string(id);
  if (Quarn::StashManager::HasKey(key)) {
    endTime = Quarn::StashManager::GetDateTime(key);
    const engine::TimeSpan remaining = endTime - Clock().CurrentTime();
    // Exactly zero still counts as waiting, so the card shows "00h 00m 00s" and opens once the end
    // time lies in the past. `TimeTick` uses the same comparison.
    if (remaining < engine::TimeSpan::Zero()) {
      TrackTime(false);
    } else {
      available = false;
      SetText(takeButtonTimeText.Get(), "");
      SetText(remainingTimeText.Get(), Countdown(remaining));
      TrackTime(true);
    }
  }
  // While a claim waits for its answer no new end time is stored yet, so `claiming` is what keeps
  // the button off.
  if (available && !claiming) {
    SetText(remainingTimeText.Get(), "");
    SetText(takeButtonTimeText.Get(), Localized("MENU_SHOP_FREE_OFFERS_TAKE_BUTTON"));
    SetInteractable(takeButton.Get(), true);
  }
  LoadIcon(&Utilities::GetOfferIconById, "ECO_" + std::to_string(id) + "_OfferIcon",
           "AssetBundles/offericons", offerIcon);
  Utilities* art = Utilities::Instance();
  SetIcon(rewardIcon.Get(), art ? art->GetCurrencyIconByType(0) : nullptr);
  SetText(rewardAmount.Get(), CurrencyUtilities::CurrencyToString(EcoAmount()));
}

// The flag is set and the button disabled before the request goes out, so a quick second tap
// cannot send another claim.
void ShopFreeOffer::OnTakeButtonClickedEvent() {
  Backend::BackendManager* hub = Hub();
  if (claiming || !hub) return;
  claiming = true;
  SetText(takeButtonTimeText.Get(), "");
  SetInteractable(takeButton.Get(), false);
  LogTransactionRequested("Free_Offer", item.itemId);
  // Paid only when the server granted the claim; a refusal leaves the offer to take again.
  engine::Ref<ShopFreeOffer> self(this);
  // The callback holds a `Ref` and not `this`, so an answer that arrives after the card was
  // destroyed finds null.
  hub->User().DailyOfferClaim([self](bool granted) {
    ShopFreeOffer* card = self.Get();
    if (!card) return;
    // Cleared before the refusal branch, because `UpdateOfferView` needs it false to offer the
    // button again.
    card->claiming = false;
    if (!granted) {
      card->UpdateOfferView();
      return;
    }
    Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
    if (menus && card->claimOfferEffectBlueprint && card->takeButton)
      menus->PlayUiVfx(card->claimOfferEffectBlueprint.Get(),
                       card->takeButton->Node()->GetTransform()->Position());
    // Stays 0 without a hub or config; the end time is then the current moment and the offer opens
    // again almost at once.
    double cooldown = 0;
    if (Backend::BackendManager* now = Hub())
      if (const auto& config = now->GameData().Config())
        cooldown = config->SetupData->FreeOfferCooldown;
    // A cooldown of 3600 granted at 10:00 ends at 11:00. This value feeds the label, the stash
    // entry and the global timer alike, so the three agree.
    card->endTime = Clock().CurrentTime() + engine::TimeSpan::FromSeconds(cooldown);
    SetText(card->remainingTimeText.Get(), Countdown(card->endTime - Clock().CurrentTime()));
    const std::string number = std::to_string(card->id);
    // Written under the key `UpdateOfferView` reads, so a card built later continues the same
    // countdown.
    Quarn::StashManager::SetDateTime(kAvailableKey + number, card->endTime);
    Clock().TryAddNewGlobalTimer(GameLogic::GlobalTimerType::FreeOffer, kTimerId + number,
                                 card->endTime);
    ShopModule::UpdateCurrency.Invoke(Backend::CurrencyType::EcoPoints, card->EcoAmount());
    LogEvent("transaction_completed", {{"type_id", std::string("Free_Offer")},
                                       {"pack_id", card->item.itemId},
                                       {"type_amount", 1}});
    // The eco points, the cooldown and its timer reach the disk together.
    Clock().SaveEverything(true);
    // The button has been off since the tap, so only the tick is needed to count down and reopen
    // the offer.
    card->TrackTime(true);
  });
}

// When the time is up, `UpdateOfferView` does the switch: it stops this tick, restores the button
// text and enables the button.
void ShopFreeOffer::TimeTick() {
  const engine::TimeSpan remaining = endTime - Clock().CurrentTime();
  if (remaining < engine::TimeSpan::Zero()) {
    UpdateOfferView();
    return;
  }
  SetText(remainingTimeText.Get(), Countdown(remaining));
}

void ShopFreeOffer::OnCachedEnable() {
  StartLayoutRefresh(*this);
}

// Stops the tick while the card is out of use. Nothing is lost, as the end time is in the stash
// and the next `Init` resumes from it.
void ShopFreeOffer::OnDisable() {
  TrackTime(false);
}

void ShopFreeOffer::OnDestroy() {
  TrackTime(false);
  listeners_.Clear();
}

// ---- The page

void ShopBundlesView::Reflect(engine::ClassBuilder<ShopBundlesView>& b) {
  ORLIN_FIELDS(b, dailyOffersView, dailyRerollTimer, rerollLeftIcon, rerollCenterIcon,
               rerollCurrencyContainer, rerollCurrencyCosts, rerollWatchVideoGo, rerollButton,
               bundleOffersHeader, bundleOffersTransform, bundleOfferArchetype, freeOffersHeader,
               freeOffersTransform, freeOfferArchetype, purchaseFailedNotice, tutorialSteps)
}

void ShopBundlesView::OnCachedAwake() {
  // Set before the first enable, because `CreateOffers` runs `UpdateTimers`, which compares
  // against this start time.
  dailyStartTime = Clock().GetStartTime(Daily::Daily);
  if (rerollButton) rerollButton->onClick.Add(this, &ShopBundlesView::OnRerollClicked);
}

// Subscribes anew on each enable, matched by the `Clear` in `OnDisable`. Without a backend the
// page neither listens nor builds cards.
void ShopBundlesView::OnCachedEnable() {
  Tutorial::ActivateEach(tutorialSteps);
  Backend::BackendManager* hub = Hub();
  if (!hub) return;
  subscriptions_.Add(
      hub->User().OnInventoryChanged().Subscribe(this, &ShopBundlesView::OnInventoryChanged));
  subscriptions_.Add(
      hub->Shop().OnUpdateOffers().Subscribe(this, &ShopBundlesView::OnUpdateOffers));
  if (Quarn::TimeTracker* tracker = Clock().GlobalTimeTracker())
    subscriptions_.Add(tracker->OnTimerInterval.Subscribe(this, &ShopBundlesView::UpdateTimers));
  // Holds plain `this` without an `alive_` check and so depends on `OnDisable` dropping the
  // subscriptions.
  const auto refused = [this](const std::string&) { SetShown(purchaseFailedNotice.Get(), true); };
  subscriptions_.Add(ConfirmOfferPurchaseDialogue::OnPurchaseRefused.Subscribe(refused));
  subscriptions_.Add(ConfirmConsumableOfferPurchaseDialogue::OnPurchaseRefused.Subscribe(refused));
  // Hides a notice left from an earlier visit to the page.
  SetShown(purchaseFailedNotice.Get(), false);
  BuildPackages();
  BuildFreeOffers();
  CreateOffers();
  GameLogic::NotifierManager::Instance().ReleaseAllNotifiersOfType(kFreeOfferNotifier);
}

void ShopBundlesView::OnDisable() {
  subscriptions_.Clear();
}

// Rebuilds the packages from the "PACKAGES" store. Entries without a catalog item and bundles with
// an animal the player has not seen are left out.
void ShopBundlesView::BuildPackages() {
  ReturnAll(packages);
  SetShown(bundleOffersHeader.Get(), false);
  SetShown(bundleOffersTransform ? bundleOffersTransform->Node() : nullptr, false);
  IShopModule* shop = ShopService();
  if (!shop) return;
  for (const auto& entry : shop->GetStore("PACKAGES")) {
    const engine::services::CatalogItem* item = shop->GetCatalogItem(entry.itemId);
    if (!item || HoldsUnseenAnimal(*item)) continue;
    SetShown(bundleOffersTransform->Node(), true);
    auto* card = Spawn<ShopBundleOfferView>(bundleOfferArchetype, bundleOffersTransform);
    if (!card) continue;
    card->Init(*item);
    packages.emplace_back(card);
  }
  // Counts the cards that were built, not the store's entries: if all three entries are filtered
  // out, the header and container stay hidden.
  const bool any = !packages.empty();
  SetShown(bundleOffersHeader.Get(), any);
  SetShown(bundleOffersTransform ? bundleOffersTransform->Node() : nullptr, any);
}

// The section is hidden first and shown only when there are offers, so each early return leaves it
// hidden.
void ShopBundlesView::BuildFreeOffers() {
  ReturnAll(freeOffers);
  SetShown(freeOffersHeader.Get(), false);
  SetShown(freeOffersTransform ? freeOffersTransform->Node() : nullptr, false);
  IShopModule* shop = ShopService();
  if (!shop || !freeOffersTransform) return;
  const auto offers = shop->GetFreeEcoOffers();
  if (offers.empty()) return;
  SetShown(freeOffersHeader.Get(), true);
  SetShown(freeOffersTransform->Node(), true);
  for (const auto& offer : offers) {
    auto* card = Spawn<ShopFreeOffer>(freeOfferArchetype, freeOffersTransform);
    if (!card) continue;
    card->Init(offer);
    freeOffers.emplace_back(card);
  }
}

// `UpdateTimers` may request new offers, and that answer calls this method again. This does not
// loop, because the start time has been renewed before the request.
void ShopBundlesView::CreateOffers() {
  UpdateTimers();
  SetRerollButton();
  if (dailyOffersView) dailyOffersView->Init();
}

// A changed balance can make the reroll or a card affordable or not, so both are worked out again.
void ShopBundlesView::OnInventoryChanged() {
  SetRerollButton();
  if (dailyOffersView) dailyOffersView->Init();
}

// The number of rerolls already done is the index of the row for the next one. With 3 rows, 0 to 2
// show that row's price or video, and 3 shows the used-up look with the button off.
void ShopBundlesView::SetRerollButton() {
  IShopModule* shop = ShopService();
  Backend::BackendManager* hub = Hub();
  const auto offers = shop ? shop->OffersData() : nullptr;
  const std::size_t rows = hub ? hub->GameData().DailyOffersRerollDatas().size() : 0;
  // Without offers data the count equals the number of rows, which leads to the used-up look.
  const int done = offers ? offers->CurrentRerolls : static_cast<int>(rows);
  // The sign is checked before the cast, since a negative count would become a huge index.
  if (done >= 0 && static_cast<std::size_t>(done) < rows) {
    // Covers a video row, which costs nothing; a product row narrows it further down by price and
    // balance.
    SetInteractable(rerollButton.Get(), !rerollPending);
    const auto& row = hub->GameData().DailyOffersRerollDatas()[static_cast<std::size_t>(done)];
    if (row && row->Type == DailyOfferRerollType::Product) {
      SetShown(rerollWatchVideoGo.Get(), false);
      const engine::services::StoreItem* item = shop->GetStoreItemById("REROLLS", row->Name);
      const int price = item ? AcornPrice(*item) : 0;
      SetText(rerollCurrencyCosts.Get(), std::to_string(price));
      // A row naming no priced item cannot be bought.
      SetInteractable(rerollButton.Get(), !rerollPending && item && GoldenAcorns() >= price);
      SetShown(rerollCurrencyContainer.Get(), true);
    } else if (row && row->Type == DailyOfferRerollType::Video) {
      SetShown(rerollCurrencyContainer.Get(), false);
      SetShown(rerollWatchVideoGo.Get(), true);
    }
    SetShown(rerollCenterIcon.Get(), false);
    SetShown(rerollLeftIcon.Get(), true);
    return;
  }
  SetShown(rerollCurrencyContainer.Get(), false);
  SetShown(rerollWatchVideoGo.Get(), false);
  SetShown(rerollCenterIcon.Get(), true);
  SetShown(rerollLeftIcon.Get(), false);
  SetInteractable(rerollButton.Get(), false);
}

// The flag is cleared first because `SetRerollButton` keeps the button off while it is set. An
// answer without a result leaves the daily cards as they are.
void ShopBundlesView::HandleRerolled(const std::optional<nlohmann::json>& result) {
  rerollPending = false;
  if (!result) {
    SetRerollButton();
    return;
  }
  SetRerollButton();
  if (dailyOffersView) dailyOffersView->Init();
}

void ShopBundlesView::ShowFailure(const std::string& message, const std::string& code) {
  Debug::LogError(message);
  Debug::LogError(code);
  SetShown(purchaseFailedNotice.Get(), true);
}

// Checks the state again instead of trusting the button, then pays for the next reroll with a
// video or a product, as its row says. Both ways share the same two callbacks, so success and
// failure end alike.
void ShopBundlesView::OnRerollClicked() {
  IShopModule* shop = ShopService();
  Backend::BackendManager* hub = Hub();
  const auto offers = shop ? shop->OffersData() : nullptr;
  if (!offers || !hub || rerollPending) return;
  const auto& rows = hub->GameData().DailyOffersRerollDatas();
  const int done = offers->CurrentRerolls;
  if (done < 0 || static_cast<std::size_t>(done) >= rows.size() || !rows[done]) return;
  const auto row = rows[static_cast<std::size_t>(done)];
  // Expires together with the page, so a late answer returns before it touches `this`.
  std::weak_ptr<const bool> alive = alive_;
  auto rerolled = [this, alive](const svc::FunctionResult& answer) {
    if (alive.expired()) return;
    HandleRerolled(answer.result);
  };
  auto rerollFailed = [this, alive](const Backend::BackendError& error) {
    if (alive.expired()) return;
    rerollPending = false;
    SetRerollButton();
    ShowFailure("something went terrible wrong with rerolling daily offers!", CodeName(error));
  };
  // Every way out has to clear this again: `HandleRerolled`, `rerollFailed` and an ad that did not
  // succeed.
  rerollPending = true;
  SetInteractable(rerollButton.Get(), false);
  SetShown(purchaseFailedNotice.Get(), false);
  if (row->Type == DailyOfferRerollType::Video) {
    auto& ads = hub->Ads();
    // Registered before the ad is started, so its result finds a handler.
    ads.SetOnWatchAdResult([this, alive, done, rerolled, rerollFailed](
                               Backend::WatchAdResult result,
                               const std::shared_ptr<Backend::AdvertisementVideoData>&) {
      if (Backend::BackendManager* now = Hub()) now->Ads().SetOnWatchAdResult(nullptr);
      if (alive.expired()) return;
      // An ad that was not watched successfully just gives the button back; no reroll is requested
      // and no notice is shown.
      if (result != Backend::WatchAdResult::SUCCESS) {
        rerollPending = false;
        SetRerollButton();
        return;
      }
      // Counted as soon as the ad succeeded, before the reroll is requested, so the video counts
      // even if the reroll then fails.
      GameLogic::AchievementManager::Instance().Track(GameData::AchievementType::WatchVideos, 1, 1);
      GameLogic::TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::WatchVideos, 1);
      if (IShopModule* now = ShopService())
        now->RerollDailyOffers(done + 1, rerolled, rerollFailed);
      LogEvent("ad_complete", {{"ad_origin", std::string(kAdOrigin)}});
    });
    LogEvent("ad_request", {{"ad_origin_requested", std::string(kAdOrigin)}});
    StartRoutine(ads.Show(row->Name));
    return;
  }
  LogTransactionRequested("RerollOffers", row->Name);
  // The service pays for the reroll item once and uses an item bought before first, so a reroll
  // whose server call failed is never paid twice.
  shop->PayAndRerollDailyOffers(rerolled, rerollFailed);
}

// Runs on every timer interval and from `CreateOffers`. It fetches new daily offers when the day
// has run out and writes the time left.
void ShopBundlesView::UpdateTimers() {
  if (Clock().CheckHasTaskExpired(dailyStartTime, Daily::Daily)) {
    // Renewed before the request is sent, so the ticks that follow while the answer is pending do
    // not send it again.
    dailyStartTime = Clock().GetStartTime(Daily::Daily);
    if (IShopModule* shop = ShopService()) {
      std::weak_ptr<const bool> alive = alive_;
      shop->GetDailyOffers(
          [this, alive](const svc::FunctionResult&) {
            if (!alive.expired()) CreateOffers();
          },
          [](const Backend::BackendError& error) {
            LogFailure("something went terrible wrong with getting daily offers!", error);
          });
    }
  }
  // Read after the renewal, so the label goes straight to the new period's time.
  const engine::TimeSpan left = Clock().GetRemainingTimeForTask(dailyStartTime, Daily::Daily);
  // Kept from going below zero, so the label cannot show negative parts. 3725 seconds give "1h 2m
  // 5s", without padding.
  const long long total = std::max<long long>(static_cast<long long>(left.TotalSeconds()), 0);
  SetText(dailyRerollTimer.Get(), std::to_string(total / 3600) + "h " +
                                      std::to_string(total / 60 % 60) + "m " +
                                      std::to_string(total % 60) + "s");
}

// Asks the server to update the named offer and fills the daily cards again only when the answer
// carries a result. The failure callback just logs and uses nothing of the page, so it needs no
// `alive` check.
void ShopBundlesView::OnUpdateOffers(const std::string& itemId) {
  IShopModule* shop = ShopService();
  if (!shop) return;
  std::weak_ptr<const bool> alive = alive_;
  shop->UpdateOffer(
      itemId, 1,
      [this, alive](const svc::FunctionResult& answer) {
        if (!alive.expired() && answer.result && dailyOffersView) dailyOffersView->Init();
      },
      [](const Backend::BackendError& error) {
        LogFailure("something went terrible wrong On Updating offers!", error);
      });
}

}  // namespace Orlin::Shop
