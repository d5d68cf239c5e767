/*
 * Drives the item panel of the socket close-up. No item is stored for display: every refresh walks
 * from the controller given to Activate through its socket record to the current item, so a
 * swapped or emptied socket is picked up by the next call. Enabling the panel subscribes it to eco
 * point changes and to the item's consumable events, and disabling undoes this. Button handlers
 * act on the item and then refresh the parts concerned. An upgrade is the exception: its button
 * changes at once, while the full refresh waits for the count-up to end.
 */
#include "collection/closeup/item_close_up_menu.h"

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/item_data.h"
#include "collection/closeup/close_up_menu.h"
#include "collection/collection_ui.h"
#include "collection/consumables/consumable_menu.h"
#include "collection/detail/item_detail_dialogue.h"
#include "collection/placement/item_placement_menu.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "hud/counters/text_counter.h"
#include "hud/hud.h"
#include "hud/widgets/progress_bar.h"
#include "hud/widgets/upgrade_button.h"
#include "tutorial/tutorial_step_component.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/consumables/active_consumable.h"
#include "world/items/item_record.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"
#include "world/sockets/socket_controller.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_manager.h"

ORLIN_CLASS(Orlin::UI::ItemCloseUpMenu, "Orlin.UI.ItemCloseUpMenu")

namespace Orlin::UI {

void ItemCloseUpMenu::Reflect(engine::ClassBuilder<ItemCloseUpMenu>& b) {
  ORLIN_FIELDS(b, swapHabitatsStep, placeHabitatsStep, consumablesStep, habitatTapStep)
  ORLIN_FIELDS(b, iconImage, nameText, capacityValueText, nextLevelValueText, currentLevelText,
               maxLevelText, nextLevelStatsContainer, ecoProgressBar, boostedCapacityColor,
               categoryIcon, maxUpgradeDummyButton, rectsToForceRebuild, boosterButton,
               inactiveBoosterButton, collectButton, replaceButton, infoButton, upgradeButton,
               activeBoosterInfoContainer, inactiveBoosterInfoContainer, consumableFillImage,
               consumableNameValue, consumableTargetsHeader, consumableTargetsValue,
               consumableEffectHeader, consumableEffectName, consumableEffectValue,
               collectSocketSfx, buttonSfx, syncTextCounter, levelTextCounterElement,
               capacityTextCounterElement, ecoPointCollectVfx)
}

// Click handlers are attached here and stay for the life of the panel, while the game events are
// attached on enable and removed on disable. Each reference is checked because the scene may leave
// it unbound.
void ItemCloseUpMenu::OnCachedAwake() {
  if (upgradeButton)
    upgradeButton->OnUpgrade.Add(this, &ItemCloseUpMenu::HandleUpgradeMenuButtonClickEvent);
  // Both booster buttons open the same menu; they belong to the two states of the consumable box.
  for (const auto& button : {boosterButton, inactiveBoosterButton})
    if (button) button->onClick.Add(this, &ItemCloseUpMenu::HandleBoosterButtonClickEvent);
  if (collectButton)
    collectButton->onClick.Add(this, &ItemCloseUpMenu::HandleCollectMenuButtonClickEvent);
  if (replaceButton)
    replaceButton->onClick.Add(this, &ItemCloseUpMenu::HandleReplaceMenuButtonClickEvent);
  if (infoButton) infoButton->onClick.Add(this, &ItemCloseUpMenu::HandleInfoButtonClickEvent);
  if (syncTextCounter)
    syncTextCounter->OnFinished.Add(this, &ItemCloseUpMenu::HandleItemValueTextsUpdated);
  // Raw pointers are collected once for the count-up, so an unbound element stays in the list as
  // null.
  textCounterElements = {levelTextCounterElement.Get(), capacityTextCounterElement.Get()};
}

// Gives null when there is no controller, no record on the socket or no item in the record.
// Callers test this one result instead of each link of the chain.
std::shared_ptr<GameLogic::ItemRecord> ItemCloseUpMenu::CurrentItem() const {
  GameLogic::SocketController* socket = controller.Get();
  const auto& record = socket ? socket->GetSocketRecord() : nullptr;
  return record ? record->CurrentItem() : nullptr;
}

void ItemCloseUpMenu::OnCachedEnable() {
  // Switched off before UpdateView requests the icon, so that the sprite of the item shown last is
  // not seen in the meantime.
  if (iconImage) iconImage->SetEnabled(false);
  GameLogic::TreeManager::Instance().OnEcoPointsChanged.Add(
      this, &ItemCloseUpMenu::OnEcoPointsUpdateHandler);
  GameLogic::LocalPlayer::OnEcoPointsChanged.Add(this, &ItemCloseUpMenu::HandleBalanceChanged);
  // The item is held here because the removal in OnDisable must reach the same object, even if the
  // socket has another item by then.
  subscribedItem = CurrentItem();
  if (subscribedItem) {
    subscribedItem->OnConsumableActivated.Add(this,
                                              &ItemCloseUpMenu::HandleConsumableActivatedEvent);
    if (GameLogic::ActiveConsumable* running = subscribedItem->GetActiveConsumable()) {
      SubscribeConsumable(running);
      // The fill is set right away from the remaining time, as it would otherwise keep its old
      // value until the next tick.
      HandleConsumableTick(running->RemainingTimeInSeconds());
    } else if (consumableFillImage) {
      // With nothing running the fill image is shown full, the same state that a deactivation
      // leaves behind.
      consumableFillImage->SetFillAmount(1);
    }
  }
  UpdateView();
  for (const auto* step : {&swapHabitatsStep, &placeHabitatsStep, &habitatTapStep})
    if (*step) (*step)->Activate();
  // Level 10 is the first that activates this step; an item at level 9 does not.
  if (consumablesStep && subscribedItem && subscribedItem->ItemLevel() > 9)
    consumablesStep->Activate();
}

void ItemCloseUpMenu::OnDisable() {
  // During shutdown the tree manager may already be gone, and calling Instance() is only wanted
  // while it exists.
  if (GameLogic::TreeManager::Exists())
    GameLogic::TreeManager::Instance().OnEcoPointsChanged.Remove(
        this, &ItemCloseUpMenu::OnEcoPointsUpdateHandler);
  GameLogic::LocalPlayer::OnEcoPointsChanged.Remove(this, &ItemCloseUpMenu::HandleBalanceChanged);
  if (subscribedItem)
    subscribedItem->OnConsumableActivated.Remove(this,
                                                 &ItemCloseUpMenu::HandleConsumableActivatedEvent);
  // This has to come before the reset below: the unsubscribing looks the consumable up on
  // subscribedItem, and without it would fall back to the socket's current item, which may be a
  // different one.
  UnsubscribeConsumable(subscribedConsumable);
  subscribedItem.reset();
  // A count-up cut short (the panel switched off under it) must not leave input blocked.
  countUp.Finish();
}

void ItemCloseUpMenu::SubscribeConsumable(GameLogic::ActiveConsumable* consumable) {
  // Dropping the old subscription first keeps the panel on one consumable at a time, and keeps a
  // second call for the same running consumable from adding the handlers twice.
  UnsubscribeConsumable(subscribedConsumable);
  if (!consumable) return;
  consumable->OnConsumableTick.Add(this, &ItemCloseUpMenu::HandleConsumableTick);
  consumable->OnConsumableDeactivated.Add(this, &ItemCloseUpMenu::HandleConsumableDeactivatedEvent);
  subscribedConsumable = consumable;
}

void ItemCloseUpMenu::UnsubscribeConsumable(GameLogic::ActiveConsumable* consumable) {
  if (!consumable) return;
  // Only while the item still runs it: a finished consumable is gone with its events.
  const auto item = subscribedItem ? subscribedItem : CurrentItem();
  // The pointer is only compared until the item confirms that it still runs this consumable; it is
  // not dereferenced before that.
  if (item && item->GetActiveConsumable() == consumable) {
    consumable->OnConsumableTick.Remove(this, &ItemCloseUpMenu::HandleConsumableTick);
    consumable->OnConsumableDeactivated.Remove(this,
                                               &ItemCloseUpMenu::HandleConsumableDeactivatedEvent);
  }
  // Cleared even when the item no longer runs the consumable, so no stale pointer is kept for the
  // next call.
  if (subscribedConsumable == consumable) subscribedConsumable = nullptr;
}

void ItemCloseUpMenu::Activate(GameLogic::SocketController* socketController) {
  controller = socketController;
  UpdateView();
}

// Refreshes the whole panel from the current item. Without an item or its settings it returns
// early and leaves the widgets as they were.
void ItemCloseUpMenu::UpdateView() {
  const auto item = CurrentItem();
  if (!item || !item->Settings()) return;
  const GameData::ItemData& data = *item->Settings();
  Collection::LoadItemIcon(item->Settings(), false, iconImage);
  Collection::SetText(nameText.Get(), Collection::ItemText("ITEM_NAME_", data));
  const double capacity = item->CurrentCapacity();
  Collection::SetText(capacityValueText.Get(), CurrencyUtilities::CurrencyToString(capacity));
  const int level = item->ItemLevel();
  const bool belowMax = level < item->MaxLevel();
  Collection::SetShown(nextLevelStatsContainer, belowMax);
  // Levels is indexed by the level itself, so the entry at level + 1 is the next one. The size
  // check covers a table shorter than the maximum level. For an item at level 4 with a capacity of
  // 1200 and a Levels[5].Capacity of 1500, the text is a plus sign followed by the formatted 300.
  if (belowMax && level + 1 < static_cast<int>(data.Levels.size())) {
    const double next = data.Levels[static_cast<std::size_t>(level + 1)].Capacity;
    Collection::SetText(nextLevelValueText.Get(),
                        "+" + CurrencyUtilities::CurrencyToString(next - capacity));
  }
  Collection::SetText(currentLevelText.Get(), std::to_string(level));
  Collection::SetText(maxLevelText.Get(), "/" + std::to_string(data.MaxLevel()));
  if (categoryIcon) {
    if (Utilities* art = Utilities::Instance())
      Collection::SetIcon(categoryIcon.Get(), art->GetItemCategoryIconByType(data.Type, false));
  }
  UpdateUpgradeButtonView(*item);
  if (ecoProgressBar) {
    // The bar runs up to the boosted capacity, whereas the capacity text above uses
    // CurrentCapacity. The text colour tells the player that a capacity booster is behind the
    // difference.
    ecoProgressBar->SetMaxValue(item->CurrentBoostedCapacity());
    if (GameLogic::MoleManager::Instance().IsMoleBoosterOfTypeActive(
            GameData::MoleRewardsType::Capacity))
      ecoProgressBar->SetTextColor(boostedCapacityColor);
    else
      ecoProgressBar->ResetTextColorToDefault();
  }
  // Sets the bar's current value, after its maximum has been brought up to date above.
  UpdateEcoPointsView();
  // The layout rebuild is put off to a routine, which is started only while the panel is active
  // and enabled; UpdateView can also be reached through Activate.
  if (Node()->ActiveInHierarchy() && Enabled()) StartRoutine(WaitAndRefresh());
  UpdateConsumableInfoBox(*item);
}

// At the maximum level the dummy takes the place of the upgrade button, so just one of the two is
// visible. The cost is set in both cases.
void ItemCloseUpMenu::UpdateUpgradeButtonView(const GameLogic::ItemRecord& itemRecord) {
  const bool atMax = itemRecord.ItemLevel() >= itemRecord.MaxLevel();
  Collection::SetShown(maxUpgradeDummyButton, atMax);
  if (!upgradeButton) return;
  upgradeButton->Node()->SetActive(!atMax);
  upgradeButton->SetCosts(itemRecord.NextUpgradeCost());
}

// The light refresh for changes of the item's store or the player's balance. It touches only the
// bar's value and whether the upgrade can be pressed, so it can run often without reloading icon
// and texts.
void ItemCloseUpMenu::UpdateEcoPointsView() {
  const auto item = CurrentItem();
  if (!item) return;
  if (ecoProgressBar) ecoProgressBar->SetCurrentValue(item->CurrentEcoPoints());
  if (!upgradeButton) return;
  // An exact match is enough: with a balance of 500 and a cost of 500 the button is usable.
  const bool affordable = GameLogic::LocalPlayer::Instance().EcoPoints() >= item->NextUpgradeCost();
  upgradeButton->SetInteractable(affordable);
  // The widget listener on the same node is switched together with the button, so it does not go
  // on reacting while the upgrade is too expensive.
  if (auto* listener = upgradeButton->Node()->GetComponent<Quarn::WidgetEventListener>())
    listener->SetEnabled(affordable);
}

void ItemCloseUpMenu::UpdateConsumableInfoBox(const GameLogic::ItemRecord& itemRecord) {
  const GameLogic::ActiveConsumable* running = itemRecord.GetActiveConsumable();
  Collection::SetShown(activeBoosterInfoContainer, running != nullptr);
  Collection::SetShown(inactiveBoosterInfoContainer, running == nullptr);
  if (running) UpdateActiveConsumableInfoBox(*running);
}

void ItemCloseUpMenu::UpdateActiveConsumableInfoBox(const GameLogic::ActiveConsumable& c) {
  const std::string id = std::to_string(c.Id());
  using Collection::Localized;
  Collection::SetText(consumableNameValue.Get(),
                      Localized("MENU_SHOP_OFFER_CONSUMABLE_" + id + "_NAME"));
  Collection::SetText(consumableTargetsHeader.Get(),
                      Localized("MENU_CLOSEUP_CONSUMABLE_AFFECTED_TARGET_LABEL"));
  Collection::SetText(consumableTargetsValue.Get(),
                      Localized("MENU_SHOP_OFFER_CONSUMABLE_" + id + "_TARGETS"));
  Collection::SetText(consumableEffectHeader.Get(), Localized("EFFECT_LABEL"));
  Collection::SetText(consumableEffectName.Get(), Localized("MENU_CONSUMABLES_ECOGEN_LABEL"));
  // The cast to float comes before the division, which keeps the fraction: a BoostPercentage of
  // 150 gives 1.5, where integer division would give 1.
  Collection::SetText(
      consumableEffectValue.Get(),
      " x" + Collection::FloatText(static_cast<float>(c.BoostPercentage()) / 100.0f));
}

void ItemCloseUpMenu::Refresh() {
  for (const auto& rect : rectsToForceRebuild)
    if (rect) engine::CanvasUpdateRegistry::ForceRebuildLayoutImmediate(rect.Get());
}

// Waits for one fixed update before rebuilding, so the layout is measured after the texts set by
// UpdateView.
engine::Routine ItemCloseUpMenu::WaitAndRefresh() {
  co_await engine::WaitForFixedUpdate{};
  Refresh();
}

void ItemCloseUpMenu::HandleConsumableTick(int remainingTimeInSeconds) {
  if (!consumableFillImage) return;
  consumableFillImage->SetFillAmount(
      Collection::ConsumableFill(CurrentItem().get(), remainingTimeInSeconds));
}

void ItemCloseUpMenu::HandleConsumableActivatedEvent(GameLogic::ActiveConsumable* c,
                                                     int socketActivatedOnId) {
  GameLogic::SocketController* socket = controller.Get();
  const auto& record = socket ? socket->GetSocketRecord() : nullptr;
  // The event carries the id of the socket it happened on; activations for another socket are
  // ignored.
  if (!c || !record || !record->Settings() || record->Settings()->ID != socketActivatedOnId) return;
  SubscribeConsumable(c);
  if (const auto item = CurrentItem()) UpdateConsumableInfoBox(*item);
  HandleConsumableTick(c->RemainingTimeInSeconds());
}

// Takes its handlers off the passed consumable directly, without the check in
// UnsubscribeConsumable, because the object is still valid while it raises this event. The
// inactive look is then set without asking the item what it runs.
void ItemCloseUpMenu::HandleConsumableDeactivatedEvent(GameLogic::ActiveConsumable* c) {
  if (c) {
    c->OnConsumableTick.Remove(this, &ItemCloseUpMenu::HandleConsumableTick);
    c->OnConsumableDeactivated.Remove(this, &ItemCloseUpMenu::HandleConsumableDeactivatedEvent);
    if (subscribedConsumable == c) subscribedConsumable = nullptr;
  }
  if (consumableFillImage) consumableFillImage->SetFillAmount(1);
  Collection::SetShown(activeBoosterInfoContainer, false);
  Collection::SetShown(inactiveBoosterInfoContainer, true);
}

void ItemCloseUpMenu::OnEcoPointsUpdateHandler(GameLogic::SocketRecord*) {
  UpdateEcoPointsView();
}

void ItemCloseUpMenu::HandleUpgradeMenuButtonClickEvent(double costs) {
  const auto item = CurrentItem();
  GameLogic::LocalPlayer& player = GameLogic::LocalPlayer::Instance();
  // A running count-up refuses further upgrades, so one press cannot start a second level-up
  // before the first has been shown.
  if (!item || !item->Settings() || countUp.Running()) return;
  // The level and balance are tested again here, as the button's state may be older than the
  // click.
  if (item->ItemLevel() >= item->MaxLevel() || costs > player.EcoPoints()) return;
  // Paid only for a level-up the tree allows.
  if (!Collection::UpgradeItem(*item, costs, item->Settings()->Name, levelTextCounterElement.Get(),
                               capacityTextCounterElement.Get()))
    return;
  UpdateViewOverTime();
}

void ItemCloseUpMenu::UpdateViewOverTime() {
  if (const auto item = CurrentItem()) UpdateUpgradeButtonView(*item);
  // If the counter does not start, no finished event will follow, so the handler is called
  // directly.
  if (!countUp.Start(syncTextCounter.Get(), textCounterElements)) HandleItemValueTextsUpdated();
}

void ItemCloseUpMenu::HandleItemValueTextsUpdated() {
  // Finish reports whether there was a count-up to end; a finished event without one causes no
  // refresh.
  if (!countUp.Finish()) return;
  // The item's "upgrade" animation in the world plays with the level-up itself (the tree
  // manager follows every item upgrade).
  UpdateView();
}

void ItemCloseUpMenu::HandleCollectMenuButtonClickEvent() {
  const auto item = CurrentItem();
  if (!item) return;
  Collection::HarvestItem(*item, controller.Get(), ecoPointCollectVfx.Get(), collectButton.Get(),
                          collectSocketSfx);
  UpdateEcoPointsView();
}

void ItemCloseUpMenu::HandleBoosterButtonClickEvent() {
  ConsumableMenu::Open(controller.Get());
  Collection::PlaySound(buttonSfx);
}

void ItemCloseUpMenu::HandleReplaceMenuButtonClickEvent() {
  ItemPlacementMenu::SetCurrentSocketController(CloseUpMenu::CurrentSocketController());
  if (HUD* hud = Collection::Hud()) {
    // The action runs when the player goes back from the placement menu. It looks the socket up at
    // that moment: if an item is there the close-up is shown again, and if the socket is empty
    // there is nothing to show, so it goes back one step further.
    hud->AddCustomCloseButtonAction([] {
      GameLogic::SocketController* socket = CloseUpMenu::CurrentSocketController();
      const auto& record = socket ? socket->GetSocketRecord() : nullptr;
      if (record && record->CurrentItem()) {
        if (Quarn::MenuManager* menus = Quarn::MenuManager::Instance())
          menus->ActivateMenu(CloseUpMenu::kMenuName, nullptr,
                              Quarn::MenuDeactivationType::Deactivate);
      } else if (HUD* back = Collection::Hud()) {
        back->HandleBackButtonClickEvent(nullptr);
      }
    });
  }
  if (Quarn::MenuManager* menus = Quarn::MenuManager::Instance())
    menus->ActivateMenu(ItemPlacementMenu::kMenuName, nullptr,
                        Quarn::MenuDeactivationType::Deactivate);
}

void ItemCloseUpMenu::HandleInfoButtonClickEvent() {
  if (ItemDetailDialogue* dialog = ItemDetailDialogue::Instance())
    dialog->Show(CurrentItem(), nullptr, false);
}

}  // namespace Orlin::UI
