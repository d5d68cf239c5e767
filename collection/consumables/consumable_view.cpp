/*
 * Runs one row of the consumables menu: it shows a consumable's texts, price and owned amount, and
 * lets the player buy it or use it on the socket's item. Initialize fills the row and attaches its
 * handlers, Shutdown takes them off, and isInitialized keeps the two paired. While the item runs
 * this row's consumable, ticks from the ActiveConsumable drive the time text and the bar. A use
 * goes from the button, through a replacement dialog if another consumable is running, to the
 * inventory; on success ApplyConsumed activates it on the item, and the item's activation event
 * switches the row to its active look.
 */
#include "collection/consumables/consumable_view.h"

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/booster_data.h"
#include "backend/gamedata/game_data_names.h"
#include "backend/gamedata/item_data.h"
#include "collection/collection_ui.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "progression/achievements/achievement_manager.h"
#include "progression/tasks/task_manager.h"
#include "shop/menus/confirm_dialogs.h"
#include "shop/menus/shop_ui.h"
#include "shop/shop_module.h"
#include "ui_framework/text/advanced_text.h"
#include "world/consumables/active_consumable.h"
#include "world/inventory/inventory_manager.h"
#include "world/items/item_record.h"
#include "world/sockets/socket_controller.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/socket_record.h"

ORLIN_CLASS(Orlin::UI::ConsumableView, "Orlin.UI.ConsumableView")

namespace Orlin::UI {

namespace {
constexpr const char* kConsumableIcons = "AssetBundles/consumableoffericons";

void SetInteractable(const engine::Ref<engine::Button>& button, bool interactable) {
  if (button) button->SetInteractable(interactable);
}

// What a confirmed use changes outside the row: the item runs the consumable from its full
// duration (replacing any running one), the use is counted, logged and saved. Runs whether or
// not the row still exists.
void ApplyConsumed(const std::shared_ptr<GameData::ConsumableData>& data,
                   const std::shared_ptr<GameLogic::ItemRecord>& item,
                   const engine::services::ConsumeResult& result) {
  if (!data) return;
  const std::string sort = item && item->Settings() ? GameData::NameOf(item->Settings()->Sort) : "";
  Collection::LogEvent(
      "consumables_used",
      {{"type", data->ID}, {"amount_left", result.remainingUses}, {"item_applied", sort}});
  GameLogic::InventoryManager::Instance().UpdateConsumableAmount(result.itemInstanceId,
                                                                 result.remainingUses);
  GameLogic::AchievementManager::Instance().TrackLevel(GameData::AchievementType::UseConsumable,
                                                       data->ID, 1);
  GameLogic::TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::ActivateBooster, 1);
  if (item) item->ActivateConsumable(data, data->Time);
  // Saving comes after the activation, so the stored state can hold the running consumable as well
  // as the counted progress.
  GameLogic::OrlinTimeManager::Instance().SaveEverything(true);
}
}  // namespace

void ConsumableView::Reflect(engine::ClassBuilder<ConsumableView>& b){
    ORLIN_FIELDS(b, consumableName, consumableDescription, consumableIcon, ownedConsumableAmount,
                 effectName, effectValue, effectDurationValue, remainingTimeFilling,
                 remainingTimeValue, useButton, costAmount, buyButton, activeConsumableOverlay,
                 useConsumableTextContainer, activeConsumableTextContainer, ecoGenLocaKey)}

std::string ConsumableView::RemainingTimeText(int seconds) {
  // Seconds are padded to two digits and left out when zero: 65 gives "1:05 min", 90 gives "1:30
  // min" and 120 gives "2 min".
  const int minutes = (seconds / 60) % 60, rest = seconds % 60;
  std::string text = std::to_string(minutes);
  if (rest > 0) text += (rest < 10 ? ":0" : ":") + std::to_string(rest);
  return text + " min";
}

std::string ConsumableView::EffectValueText(int boostPercentage) {
  // The percentage becomes a factor: 150 is shown as "x1.5" and 200 as "x2". Dividing as float
  // keeps the fraction.
  return "x" + Collection::FloatText(static_cast<float>(boostPercentage) / 100.0f);
}

std::string ConsumableView::DurationText(int seconds) {
  // Minutes are written as a decimal number here, so 90 seconds give "1.5 min", where
  // RemainingTimeText writes "1:30 min".
  return Collection::FloatText(static_cast<float>(seconds) / 60.0f) + " min";
}

int ConsumableView::Id() const {
  return consumableData ? consumableData->ID : 0;
}

std::string ConsumableView::ConsumableName() const {
  return Collection::Localized("MENU_SHOP_OFFER_CONSUMABLE_" + std::to_string(Id()) + "_NAME");
}

std::string ConsumableView::ConsumableDescription() const {
  return Collection::Localized("MENU_SHOP_OFFER_CONSUMABLE_" + std::to_string(Id()) +
                               "_DESCRIPTION");
}

int ConsumableView::OwnedConsumableAmount() const {
  return GameLogic::InventoryManager::Instance().GetConsumableAmountById(Id());
}

std::string ConsumableView::EffectName() const {
  return Collection::Localized(ecoGenLocaKey);
}

int ConsumableView::EffectValue() const {
  return consumableData ? consumableData->BoostPercentage : 0;
}

int ConsumableView::EffectDurationValue() const {
  return consumableData ? consumableData->Time : 0;
}

int ConsumableView::CostAmount() const {
  return Shop::Screens::AcornPrice(offerData);
}

std::shared_ptr<GameLogic::ItemRecord> ConsumableView::CurrentItem() const {
  // The item is looked up through the socket at each call, so a change in the socket is seen at
  // once. By contrast, boundItem stays the item whose events the row attached to.
  GameLogic::SocketController* socket = currentSocketController.Get();
  const auto& record = socket ? socket->GetSocketRecord() : nullptr;
  return record ? record->CurrentItem() : nullptr;
}

bool ConsumableView::IsThisRunning(const GameLogic::ActiveConsumable* consumable) const {
  // Ids are compared, not objects, so a later run of the same consumable in a new object still
  // counts as this row's.
  return consumable && consumableData && consumable->Id() == consumableData->ID;
}

void ConsumableView::Initialize(std::shared_ptr<GameData::ConsumableData> data,
                                engine::services::StoreItem offer,
                                GameLogic::SocketController* socket) {
  // A second call is ignored until Shutdown has run, so the handlers are not attached twice.
  // Without data the row stays uninitialized.
  if (isInitialized || !data) return;
  // Switched off before UpdateView requests the icon, so that whatever picture the copied row came
  // with is not drawn in the meantime.
  if (consumableIcon) consumableIcon->SetEnabled(false);
  consumableData = std::move(data);
  offerData = std::move(offer);
  currentSocketController = socket;
  // UpdateView writes the full duration first; for a consumable already running, the tick call
  // below then overwrites it with the time left.
  UpdateView();
  // Kept so that Shutdown detaches from the same item, even if the socket holds another by then.
  // It must be set before Bind, because Unbind checks the bound consumable against it.
  boundItem = CurrentItem();
  GameLogic::ActiveConsumable* running = boundItem ? boundItem->GetActiveConsumable() : nullptr;
  if (IsThisRunning(running)) {
    UpdateActiveConsumableUiFeedback(true);
    HandleActiveConsumableTick(running->RemainingTimeInSeconds());
    Bind(running);
  } else {
    UpdateActiveConsumableUiFeedback(false);
  }
  if (boundItem)
    boundItem->OnConsumableActivated.Add(this, &ConsumableView::HandleConsumableActivation);
  if (buyButton) buyButton->onClick.Add(this, &ConsumableView::HandleBuyButtonClickedEvent);
  if (useButton) useButton->onClick.Add(this, &ConsumableView::HandleUseButtonClickedEvent);
  Shop::ShopModule::UpdateConsumable.Add(this, &ConsumableView::HandleConsumableUpdatedEvent);
  isInitialized = true;
}

void ConsumableView::Shutdown() {
  if (!isInitialized) return;
  Shop::ShopModule::UpdateConsumable.Remove(this, &ConsumableView::HandleConsumableUpdatedEvent);
  if (boundItem)
    boundItem->OnConsumableActivated.Remove(this, &ConsumableView::HandleConsumableActivation);
  if (buyButton) buyButton->onClick.Remove(this, &ConsumableView::HandleBuyButtonClickedEvent);
  if (useButton) useButton->onClick.Remove(this, &ConsumableView::HandleUseButtonClickedEvent);
  // Puts the time text and the bar back to the full duration if this consumable is still running;
  // otherwise the handler returns without a change.
  HandleActiveConsumableTick(EffectDurationValue());
  // Must come before boundItem is reset: Unbind asks that item whether it still runs the bound
  // consumable, and without it would leave the handlers attached.
  Unbind();
  boundItem.reset();
  isInitialized = false;
}

void ConsumableView::OnDestroy() {
  // Covers a row destroyed without ClearViews; after an earlier Shutdown the call returns at once.
  Shutdown();
}

void ConsumableView::Bind(GameLogic::ActiveConsumable* consumable) {
  // Detaching from the previous consumable first keeps the row bound to one at a time. A null
  // argument therefore just unbinds.
  Unbind();
  if (!consumable) return;
  consumable->OnConsumableTick.Add(this, &ConsumableView::HandleActiveConsumableTick);
  consumable->OnConsumableExpired.Add(this, &ConsumableView::HandleActiveConsumableExpired);
  consumable->OnConsumableDeactivated.Add(this,
                                          &ConsumableView::HandleActiveConsumableDeactivation);
  boundConsumable = consumable;
}

void ConsumableView::Unbind() {
  // This is a raw pointer that does not keep the consumable alive, so it is compared with the
  // item's current one before it is followed. The member is cleared in either case.
  GameLogic::ActiveConsumable* consumable = boundConsumable;
  boundConsumable = nullptr;
  // Only while the item still runs it: a replaced or finished consumable is gone.
  if (!consumable || !boundItem || boundItem->GetActiveConsumable() != consumable) return;
  consumable->OnConsumableTick.Remove(this, &ConsumableView::HandleActiveConsumableTick);
  consumable->OnConsumableExpired.Remove(this, &ConsumableView::HandleActiveConsumableExpired);
  consumable->OnConsumableDeactivated.Remove(this,
                                             &ConsumableView::HandleActiveConsumableDeactivation);
}

void ConsumableView::UpdateView() {
  if (!consumableData) return;
  Collection::SetText(consumableName.Get(), ConsumableName());
  Collection::SetText(consumableDescription.Get(), ConsumableDescription());
  Shop::Screens::LoadIcon(&Utilities::GetConsumableOfferIconById,
                          "CONSUMABLE_" + std::to_string(Id()) + "_OfferIcon", kConsumableIcons,
                          consumableIcon);
  const int owned = OwnedConsumableAmount();
  Collection::SetText(ownedConsumableAmount.Get(), CurrencyUtilities::CurrencyToString(owned));
  Collection::SetText(effectName.Get(), EffectName());
  Collection::SetText(effectValue.Get(), EffectValueText(EffectValue()));
  Collection::SetText(effectDurationValue.Get(), DurationText(EffectDurationValue()));
  Collection::SetText(remainingTimeValue.Get(), DurationText(EffectDurationValue()));
  if (remainingTimeFilling) remainingTimeFilling->SetFillAmount(1);
  // A consumable the store does not sell is shown without a price and cannot be bought.
  const bool sold = !offerData.itemId.empty();
  Collection::SetText(costAmount.Get(),
                      sold ? CurrencyUtilities::CurrencyToString(CostAmount()) : std::string("-"));
  // Buying needs both an offer and enough golden acorns: at a price of 20, a balance of 20 enables
  // the button and 19 does not.
  SetInteractable(buyButton, sold && Shop::Screens::GoldenAcorns() >= CostAmount());
  SetInteractable(useButton, owned > 0);
}

void ConsumableView::UpdateActiveConsumableUiFeedback(bool isThisConsumableActive) {
  // The three nodes are switched together or not at all, so a row lacking one of them does not end
  // up showing half of each state.
  if (!useConsumableTextContainer || !activeConsumableOverlay || !activeConsumableTextContainer)
    return;
  useConsumableTextContainer->SetActive(!isThisConsumableActive);
  activeConsumableOverlay->SetActive(isThisConsumableActive);
  activeConsumableTextContainer->SetActive(isThisConsumableActive);
}

void ConsumableView::RefreshLayout() {
  Collection::RebuildLayouts(Node());
}

engine::Routine ConsumableView::WaitAndRefreshLayout() {
  co_await engine::WaitForFixedUpdate{};
  RefreshLayout();
}

void ConsumableView::OnCachedEnable() {
  StartRoutine(WaitAndRefreshLayout());
}

void ConsumableView::HandleActiveConsumableTick(int remainingTimeInSeconds) {
  const auto item = CurrentItem();
  // Initialize and Shutdown call this handler directly, so it checks for itself that the socket's
  // current item runs this consumable. A call that fails the check leaves the text and the bar
  // alone.
  if (!item || !IsThisRunning(item->GetActiveConsumable()) || !remainingTimeValue) return;
  remainingTimeValue->SetText(RemainingTimeText(remainingTimeInSeconds));
  // With 90 of 300 seconds left the text reads "1:30 min" and the bar stands at 0.3. The check on
  // the duration avoids a division by zero.
  if (remainingTimeFilling && EffectDurationValue() > 0)
    remainingTimeFilling->SetFillAmount(static_cast<float>(remainingTimeInSeconds) /
                                        static_cast<float>(EffectDurationValue()));
}

void ConsumableView::HandleConsumableActivation(GameLogic::ActiveConsumable* activeConsumable,
                                                int) {
  // The other rows listen to the same item, so an activation with a different id is ignored here.
  if (!IsThisRunning(activeConsumable)) return;
  // Handlers sit on the ActiveConsumable object itself, so a newly started run needs its own
  // binding before its ticks reach the row.
  Bind(activeConsumable);
  UpdateActiveConsumableUiFeedback(true);
}

void ConsumableView::HandleActiveConsumableExpired(GameLogic::ActiveConsumable* expired) {
  if (!IsThisRunning(expired)) return;
  // The deactivation handler stays attached and boundConsumable stays set, so a deactivation that
  // follows the expiry can still reset the time text and the bar.
  expired->OnConsumableTick.Remove(this, &ConsumableView::HandleActiveConsumableTick);
  expired->OnConsumableExpired.Remove(this, &ConsumableView::HandleActiveConsumableExpired);
  UpdateActiveConsumableUiFeedback(false);
}

void ConsumableView::HandleActiveConsumableDeactivation(GameLogic::ActiveConsumable* deactivated) {
  if (!IsThisRunning(deactivated) || !remainingTimeValue) return;
  deactivated->OnConsumableDeactivated.Remove(this,
                                              &ConsumableView::HandleActiveConsumableDeactivation);
  // A replaced consumable raises only its deactivation: its remaining handlers go too.
  deactivated->OnConsumableTick.Remove(this, &ConsumableView::HandleActiveConsumableTick);
  deactivated->OnConsumableExpired.Remove(this, &ConsumableView::HandleActiveConsumableExpired);
  // The pointer is dropped once its handlers are off, so a later Unbind has nothing to follow. The
  // comparison keeps a binding to a different consumable intact.
  if (boundConsumable == deactivated) boundConsumable = nullptr;
  if (remainingTimeFilling) remainingTimeFilling->SetFillAmount(1);
  remainingTimeValue->SetText(RemainingTimeText(EffectDurationValue()));
  UpdateActiveConsumableUiFeedback(false);
}

void ConsumableView::HandleConsumableUpdatedEvent(const engine::services::ItemInstance& instance) {
  // The update event is static and reaches the rows of other consumables too; the store item id
  // picks the right one. A row without an offer has no id to match.
  if (offerData.itemId.empty() || instance.itemId != offerData.itemId) return;
  // The amount is read from the inventory by consumable id; the instance in the event serves just
  // to identify the row.
  const int owned = OwnedConsumableAmount();
  Collection::SetText(ownedConsumableAmount.Get(), CurrencyUtilities::CurrencyToString(owned));
  SetInteractable(useButton, owned > 0);
}

void ConsumableView::HandleBuyButtonClickedEvent() {
  if (offerData.itemId.empty()) return;
  if (Shop::ConfirmConsumablePurchaseDialogue* dialog =
          Shop::ConfirmConsumablePurchaseDialogue::Instance())
    dialog->Show(consumableData, offerData);
}

void ConsumableView::HandleUseButtonClickedEvent() {
  if (OwnedConsumableAmount() <= 0) return;
  const auto item = CurrentItem();
  if (!item) return;
  // There are three cases. With nothing running, the consumable is used at once; if this same one
  // is running, the tap does nothing; if another one is running, the player must first confirm
  // replacing it.
  if (!item->GetActiveConsumable()) {
    UseConsumable();
    return;
  }
  if (item->ActiveConsumableId() == Id()) return;
  // The dialog's answer may come after the row is gone, so the callback holds a reference and does
  // nothing when the row no longer exists.
  engine::Ref<ConsumableView> self(this);
  if (Shop::ConfirmConsumableReplacementDialogue* dialog =
          Shop::ConfirmConsumableReplacementDialogue::Instance())
    dialog->Show(consumableData, [self] {
      if (ConsumableView* view = self.Get()) view->UseConsumable();
    });
}

void ConsumableView::UseConsumable() {
  const auto item = CurrentItem();
  if (!consumableData || !item) return;
  // Switched off before the request goes out, so that a quick second tap does not spend another
  // one while the answer is pending.
  SetInteractable(useButton, false);
  engine::Ref<ConsumableView> self(this);
  // The answer applies to the item used now, whatever the socket holds when it arrives.
  const auto data = consumableData;
  GameLogic::InventoryManager::Instance().ConsumeItemById(
      consumableData->ID,
      [self, data, item](const engine::services::ConsumeResult& result) {
        ApplyConsumed(data, item, result);
        if (ConsumableView* view = self.Get()) view->OnItemConsumedSuccess(result);
      },
      [self, id = consumableData->ID](const engine::services::BackendError& error) {
        // An existing row writes the log entry itself; otherwise it is written here from the
        // captured id, so a failure is logged once either way.
        if (ConsumableView* view = self.Get()) {
          view->OnItemConsumedError(error);
          return;
        }
        engine::Debug::LogError("OnItemConsumedError - ConsumableId: " + std::to_string(id) +
                                " - Error: " + error.Report());
      });
}

void ConsumableView::OnItemConsumedSuccess(const engine::services::ConsumeResult& result) {
  if (!ownedConsumableAmount || !useButton) return;
  // The count comes straight from the backend's answer. With 0 uses left the button is disabled;
  // with 1 or more it can be tapped again.
  ownedConsumableAmount->SetText(CurrencyUtilities::CurrencyToString(result.remainingUses));
  useButton->SetInteractable(result.remainingUses > 0);
}

void ConsumableView::OnItemConsumedError(const engine::services::BackendError& error) {
  // Nothing was applied: the item gets no consumable and no progress is counted.
  engine::Debug::LogError(
      "OnItemConsumedError - ConsumableId: " + std::to_string(Id()) + " - Error: " + error.Report(),
      this);
}

}  // namespace Orlin::UI
