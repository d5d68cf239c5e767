/*
 * Drives a dialog that shows one item and lets the player act on it. Show stores the record, its
 * data and the socket, opens the dialog and calls UpdateView, which redraws the whole view from
 * that stored state and picks a buy, upgrade or place face. Button and balance events attached in
 * OnCachedEnable lead back to the same state and are detached in OnDisable. An upgrade takes a
 * slower path: the level and capacity texts count up first, and UpdateView runs when that ends.
 * While the count-up runs, further upgrades and balance changes are ignored.
 */
#include "collection/detail/item_detail_dialogue.h"

#include "backend/art/utilities.h"
#include "backend/gamedata/item_data.h"
#include "backend/hub/backend_manager.h"
#include "collection/closeup/close_up_menu.h"
#include "collection/collection_ui.h"
#include "collection/sheets/item_gallery_sheet.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/counters/text_counter.h"
#include "hud/widgets/upgrade_button.h"
#include "progression/progression_seams.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/items/item_record.h"
#include "world/player/local_player.h"
#include "world/sockets/item_placement.h"
#include "world/sockets/socket_controller.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_CLASS(Orlin::UI::ItemDetailDialogue, "Orlin.UI.ItemDetailDialogue")
ORLIN_CLASS(Orlin::UI::ItemOverviewDialogue, "Orlin.UI.ItemOverviewDialogue")

namespace Orlin::UI {

namespace {
double Balance() {
  return GameLogic::LocalPlayer::Instance().EcoPoints();
}
void ShowNode(engine::Component* component, bool shown) {
  if (component) component->Node()->SetActive(shown);
}
}  // namespace

// The list holds what the scene supplies: sounds, widgets and containers. The record, the data,
// the socket and the count-up are runtime state and stay out of it.
void ItemDetailDialogue::Reflect(engine::ClassBuilder<ItemDetailDialogue>& b) {
  ReflectGameDialog(b);
  ORLIN_FIELDS(b, showDialogueSfx, buttonSfx, placeItemSfx, nameText, descriptionText, background,
               icon, categoryIcon, currentLevel, maxLevel, upgradeButton, buyButton, placeButton,
               dataSheet, animalRow, unlockedContainer, lockedContainer, syncTextCounter,
               levelTextCounterElement, capacityTextCounterElement)
}

void ItemOverviewDialogue::Reflect(engine::ClassBuilder<ItemOverviewDialogue>& b) {
  ReflectGameDialog(b);
}

void ItemDetailDialogue::OnAwake() {
  AbstractDialog<ItemDetailDialogue>::OnAwake();
  // Subscribed in OnAwake, not with the button events in OnCachedEnable, so OnDisable does not
  // drop it and a re-enable does not add it again.
  if (syncTextCounter)
    syncTextCounter->OnFinished.Add(this, &ItemDetailDialogue::HandleItemValueTextsUpdated);
  // Raw pointers in a fixed order, level first and then capacity. An element the scene leaves
  // unset ends up in the list as a null entry.
  textCounterElements = {levelTextCounterElement.Get(), capacityTextCounterElement.Get()};
}

void ItemDetailDialogue::OnCachedEnable() {
  // Off until UpdateView asks for the icon of the item being shown, so the previous item's picture
  // does not flash up.
  if (icon) icon->SetEnabled(false);
  if (HUD* hud = Collection::Hud()) {
    hud->SetForFullScreen(false, true);
    closeAction = hud->AddCustomCloseButtonAction([this] {
      // The id is zeroed before closing because this entry has just run. OnDisable then sees 0 and
      // does not ask the HUD to remove it a second time.
      closeAction = 0;
      OnCloseClicked();
    });
  }
  if (upgradeButton) upgradeButton->OnUpgrade.Add(this, &ItemDetailDialogue::OnUpgradeItem);
  if (buyButton) buyButton->OnUpgrade.Add(this, &ItemDetailDialogue::OnBuyItem);
  if (placeButton) placeButton->onClick.Add(this, &ItemDetailDialogue::OnPlaceButtonClick);
  GameLogic::LocalPlayer::OnEcoPointsChanged.Add(this,
                                                 &ItemDetailDialogue::HandleEcoPointsChangedEvent);
}

void ItemDetailDialogue::OnDisable() {
  if (upgradeButton) upgradeButton->OnUpgrade.Remove(this, &ItemDetailDialogue::OnUpgradeItem);
  if (buyButton) buyButton->OnUpgrade.Remove(this, &ItemDetailDialogue::OnBuyItem);
  // Clear drops every listener on the place button, including any that other code attached,
  // whereas the upgrade and buy buttons lose just this dialog's handlers.
  if (placeButton) placeButton->onClick.Clear();
  GameLogic::LocalPlayer::OnEcoPointsChanged.Remove(
      this, &ItemDetailDialogue::HandleEcoPointsChangedEvent);
  // However the dialog was closed, its back action goes with it.
  if (closeAction != 0) {
    if (HUD* hud = Collection::Hud()) hud->RemoveCustomCloseButtonAction(closeAction);
    closeAction = 0;
  }
  // A count-up cut short (the dialog closed under it) must not leave input blocked.
  countUp.Finish();
}

void ItemDetailDialogue::Show(std::shared_ptr<GameLogic::ItemRecord> itemRecord,
                              GameLogic::SocketController* socketController, bool forItemPlace) {
  // Without a record or its settings nothing opens, and the previously stored item stays as it
  // was.
  if (!itemRecord || !itemRecord->Settings()) return;
  currentRecord = std::move(itemRecord);
  currentSocketController = socketController;
  openedForItemPlace = forItemPlace;
  Backend::BackendManager* hub = Backend::BackendManager::Instance();
  // The hub's game data is preferred. When there is no hub, or it has no entry for this sort, the
  // record's own settings stand in, so currentData is non-null from here on.
  currentData = hub ? hub->GameData().GetItemdataBySort(currentRecord->Settings()->Sort) : nullptr;
  if (!currentData) currentData = currentRecord->Settings();
  // Opening comes before UpdateView because OnCachedEnable switches the icon off, and UpdateView
  // then requests it again.
  ShowInternal(nullptr, nullptr);
  Collection::PlaySound(showDialogueSfx);
  UpdateView();
}

// Scans sockets, groups and items in order and stops at the first match, so a sort listed in two
// groups gets the level of the earlier one, even if the later one is lower. Without a hub the
// answer is also -1.
int ItemDetailDialogue::GetRequiredTreeLevelByItemSort(int sort) {
  Backend::BackendManager* hub = Backend::BackendManager::Instance();
  if (!hub) return -1;
  for (const auto& socket : hub->GameData().Sockets()) {
    if (!socket) continue;
    for (const auto& group : socket->AllowedItems)
      for (const auto item : group.Items)
        if (static_cast<int>(item) == sort) return group.RequiredTreeLevel;
  }
  return -1;
}

void ItemDetailDialogue::SetButtonInteractableState(engine::Button* button, bool isInteractable) {
  if (!button) return;
  // Listener and button are switched together, so the two agree on whether a tap counts.
  Quarn::WidgetEventListener::Get(button->Node())->SetInteractable(isInteractable);
  button->SetInteractable(isInteractable);
}

void ItemDetailDialogue::SetUpgradeButtonInteractableState(UpgradeButton* button,
                                                           bool isInteractable) {
  if (!button) return;
  Quarn::WidgetEventListener::Get(button->Node())->SetInteractable(isInteractable);
  button->SetInteractable(isInteractable);
}

void ItemDetailDialogue::UpdateView() {
  if (!currentRecord || !currentData) return;
  GameLogic::ItemRecord& item = *currentRecord;
  // The first showing marks the item as seen and releases its notifier. Later refreshes skip this,
  // so the notifier is released once per unseen item.
  if (!item.SeenInDetail()) {
    item.SetSeenInDetail(true);
    GameLogic::NotifierManager::Instance().ReleaseNotifier(
        "ItemNotifier", Collection::ItemNotifierTarget(static_cast<int>(currentData->Sort)));
  }
  const auto& tree = GameLogic::TreeManager::Instance().CurrentTree();
  const int treeLevel = tree ? tree->TreeLevel() : 0;
  // With no current tree the level counts as 0. An item that needs level 3 under a level 2 tree
  // leaves the widgets below untouched, while an item no socket lists yields -1 and passes.
  if (treeLevel < GetRequiredTreeLevelByItemSort(static_cast<int>(currentData->Sort))) return;

  Collection::SetText(nameText.Get(), Collection::ItemText("ITEM_NAME_", *currentData));
  Collection::SetText(descriptionText.Get(),
                      Collection::ItemText("ITEM_DESCRIPTION_", *currentData));
  if (background) {
    const glm::vec4 c = currentData->GetBackgroundColor();
    background->SetColor(engine::Color(c.r, c.g, c.b, c.a));
  }
  if (dataSheet) dataSheet->SetRecord(currentRecord);
  // The flag is true while the item is not bought, so the icon request differs before and after
  // the purchase.
  Collection::LoadItemIcon(currentData, !item.IsBought(), icon);
  Collection::SetText(currentLevel.Get(), std::to_string(item.ItemLevel()));
  Collection::SetText(maxLevel.Get(), "/" + std::to_string(item.Settings()->MaxLevel()));
  if (categoryIcon)
    if (Utilities* art = Utilities::Instance())
      Collection::SetIcon(categoryIcon.Get(),
                          art->GetItemCategoryIconByType(currentData->Type, false));

  // Stays false on the place face and at the maximum level, so the animal row is told the item is
  // upgradable just when a price is shown and the balance covers it.
  bool affordable = false;
  if (item.IsBought()) {
    ShowNode(buyButton.Get(), false);
    Collection::SetShown(lockedContainer, false);
    Collection::SetShown(unlockedContainer, true);
    GameLogic::SocketController* socket = currentSocketController.Get();
    const auto& socketRecord = socket ? socket->GetSocketRecord() : nullptr;
    // The comparison is by record identity. An item that already sits in the chosen socket cannot
    // be placed there again and falls through to the upgrade face.
    const bool placeable =
        openedForItemPlace && !(socketRecord && socketRecord->CurrentItem() == currentRecord);
    if (placeable) {
      SetButtonInteractableState(placeButton.Get(), true);
      ShowNode(placeButton.Get(), true);
      ShowNode(upgradeButton.Get(), false);
    } else {
      ShowNode(placeButton.Get(), false);
      // ItemLevel is also the index of the next upgrade's price: an item at level 2 of 5 reads
      // Levels[2]. At level 5 the check fails, which keeps the index below MaxLevel.
      if (item.ItemLevel() < currentData->MaxLevel()) {
        const double cost =
            currentData->Levels[static_cast<std::size_t>(item.ItemLevel())].UpgradeCosts;
        ShowNode(upgradeButton.Get(), true);
        if (upgradeButton) upgradeButton->SetCosts(cost);
        // An exact match is enough: a cost of 100 with a balance of 100 leaves the button usable.
        affordable = cost <= Balance();
        SetUpgradeButtonInteractableState(upgradeButton.Get(), affordable);
      } else {
        SetUpgradeButtonInteractableState(upgradeButton.Get(), false);
        ShowNode(upgradeButton.Get(), false);
      }
    }
  } else {
    ShowNode(placeButton.Get(), false);
    ShowNode(upgradeButton.Get(), false);
    ShowNode(buyButton.Get(), true);
    Collection::SetShown(lockedContainer, true);
    Collection::SetShown(unlockedContainer, false);
    if (buyButton) buyButton->SetCosts(currentData->Costs);
    affordable = currentData->Costs <= Balance();
    SetUpgradeButtonInteractableState(buyButton.Get(), affordable);
  }
  if (animalRow) {
    // The flag goes in ahead of SetData, so the row already holds it when it receives the item.
    animalRow->ItemUpgradable = affordable;
    animalRow->SetData(currentData);
  }
}

void ItemDetailDialogue::HandleEcoPointsChangedEvent(double, double ecoPoints) {
  // Ignored during a count-up. UpdateView works out the button state again once the count-up has
  // ended.
  if (!currentRecord || !currentData || countUp.Running()) return;
  const int level = currentRecord->ItemLevel();
  if (level >= currentData->MaxLevel()) return;
  const bool bought = currentRecord->IsBought();
  // An owned item is priced by its next level and an unowned one by its purchase cost. The level
  // check above keeps the index below MaxLevel.
  const double cost = bought ? currentData->Levels[static_cast<std::size_t>(level)].UpgradeCosts
                             : currentData->Costs;
  UpgradeButton* button = bought ? upgradeButton.Get() : buyButton.Get();
  if (!button) return;
  // Just the upgrade price moves with the level. The purchase price was set by UpdateView and does
  // not change with the balance.
  if (bought) button->SetCosts(cost);
  const bool affordable = ecoPoints >= cost;
  button->SetInteractable(affordable);
  if (auto* listener = button->Node()->GetComponent<Quarn::WidgetEventListener>())
    listener->SetEnabled(affordable);
}

void ItemDetailDialogue::OnBuyItem(double) {
  // The item's own price, once, and only when the balance covers it: a second tap before the
  // view turns to the bought face buys nothing.
  if (GameLogic::ItemPlacement::Buy(currentRecord) != GameLogic::ItemPlacement::Result::Placed)
    return;
  // The item now counts as bought, so this redraw leaves the buy face for the place or upgrade
  // face.
  UpdateView();
}

void ItemDetailDialogue::OnUpgradeItem(double costs) {
  // The count-up check stops a second tap from paying for another level while the texts are still
  // climbing to the first.
  if (!currentRecord || !currentData || countUp.Running()) return;
  GameLogic::LocalPlayer& player = GameLogic::LocalPlayer::Instance();
  if (costs > player.EcoPoints() || !currentRecord->IsBought()) return;
  // Paid only once the tree allows the level-up.
  if (!Collection::UpgradeItem(*currentRecord, costs, currentRecord->Settings()->Name,
                               levelTextCounterElement.Get(), capacityTextCounterElement.Get()))
    return;
  UpdateViewOverTime();
}

void ItemDetailDialogue::UpdateViewOverTime() {
  // At the maximum level the button goes at once, without waiting for the count-up to end.
  if (upgradeButton && currentRecord && currentData)
    upgradeButton->Node()->SetActive(currentRecord->ItemLevel() < currentData->MaxLevel());
  // Must come before countUp.Start, because the handler returns early while a count-up is running.
  // The first argument, the old balance, is not read.
  HandleEcoPointsChangedEvent(Balance(), Balance());
  // When the count-up does not start, no finish event is waited for and the finish handler is
  // called directly.
  if (!countUp.Start(syncTextCounter.Get(), textCounterElements)) HandleItemValueTextsUpdated();
}

void ItemDetailDialogue::HandleItemValueTextsUpdated() {
  // The redraw and the container refresh go ahead just when Finish reports true, so a counter
  // event that ends no count-up changes nothing.
  if (!countUp.Finish()) return;
  UpdateView();
  CloseUpMenu::UpdateContainers();
}

void ItemDetailDialogue::OnPlaceButtonClick() {
  GameLogic::SocketController* socket = currentSocketController.Get();
  const auto socketRecord = socket ? socket->GetSocketRecord() : nullptr;
  if (!socketRecord || !currentRecord) return;
  if (socketRecord->CurrentItem() == currentRecord) {
    engine::Debug::LogWarning("This item is alredy in use");
    return;
  }
  // Locked before Place is called so that a second tap cannot place the item twice. A refused
  // placement unlocks the button again.
  SetButtonInteractableState(placeButton.Get(), false);
  if (GameLogic::ItemPlacement::Place(socketRecord, currentRecord) !=
      GameLogic::ItemPlacement::Result::Placed) {
    SetButtonInteractableState(placeButton.Get(), true);
    return;
  }
  Collection::LogEvent(
      "item_placed", {{"item_name", GameData::ItemSortName(currentRecord->Settings()->Sort)},
                      {"socket_id", socketRecord->Settings() ? socketRecord->Settings()->ID : 0}});
  Collection::PlaySound(placeItemSfx);
  // Set ahead of activating the menu, so the close-up opens on the socket that was just filled.
  CloseUpMenu::SetCurrentSocketController(socket);
  if (Quarn::MenuManager* menus = Quarn::MenuManager::Instance())
    menus->ActivateMenu(CloseUpMenu::kMenuName, nullptr, Quarn::MenuDeactivationType::Deactivate);
  // The socket is non-null here, since a socket record could not have been obtained without it.
  socket->ActivateItemFX();
  OnCloseClicked();
  // Reached on the success path alone; a refused placement or an item already in use leaves the
  // flag as it was.
  Quarn::StashManager::SetBool(kItemSwappedKey, true);
}

void ItemDetailDialogue::OnCloseClicked() {
  Hide(nullptr);
  // Replaces the full-screen HUD layout that OnCachedEnable asked for. Every close route in this
  // class passes through here.
  if (HUD* hud = Collection::Hud()) hud->SetForHalfScreen(false, true);
}

void ItemDetailDialogue::HandleCloseButtonClickedEvent(engine::SceneNode*) {
  Collection::PlaySound(buttonSfx);
  OnCloseClicked();
}

void ItemDetailDialogue::HandleBlockerClickedEvent(engine::SceneNode*) {
  OnCloseClicked();
}

}  // namespace Orlin::UI
