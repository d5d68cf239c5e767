/*
 * Fills a scrolling list with the items that fit the current socket and shows each as locked,
 * purchasable or owned. On activation the menu reads the socket from a shared static pointer, asks
 * its record for the items at the current tree level and spawns pooled entries, unlocked ones
 * first. Each entry draws itself from its item record, redraws on purchase and, unless locked,
 * opens the detail dialog when clicked. The socket must therefore be set before the menu is
 * activated. Removing an item from a socket rebuilds the list while the menu is visible.
 */
#include "collection/placement/item_placement_menu.h"

#include <map>

#include "backend/gamedata/item_data.h"
#include "collection/collection_ui.h"
#include "collection/detail/item_detail_dialogue.h"
#include "engine/core/scene_node.h"
#include "engine/ui/graphics/image.h"
#include "foundation/pools/scene_node_pool.h"
#include "hud/hud.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/items/item_record.h"
#include "world/sockets/collection_menu_seams.h"
#include "world/sockets/socket_controller.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_CLASS(Orlin::UI::UIPlacementMenuItem, "Orlin.UI.UIPlacementMenuItem")
ORLIN_CLASS(Orlin::UI::ItemPlacementMenu, "Orlin.UI.ItemPlacementMenu")

namespace Orlin::UI {

void UIPlacementMenuItem::Reflect(engine::ClassBuilder<UIPlacementMenuItem>& b) {
  ORLIN_FIELDS(b, nameText, levelText, itemImage, statusImage, frameImage, lockObj, ecoStausIcon,
               replaceStausIcon, inactiveColor, buyColor)
}

void UIPlacementMenuItem::OnCachedEnable() {
  if (itemImage) itemImage->SetEnabled(false);
  // The flag pairs each Add with one Remove, so repeated enables do not register the purchase
  // handler twice.
  if (!subscribed) {
    subscribed = true;
    GameLogic::ItemRecord::OnPurchased.Add(this, &UIPlacementMenuItem::OnItemPurchased);
  }
}

void UIPlacementMenuItem::OnDisable() {
  if (subscribed) {
    subscribed = false;
    GameLogic::ItemRecord::OnPurchased.Remove(this, &UIPlacementMenuItem::OnItemPurchased);
  }
  // Entries go back to a pool, so the click handler is dropped here rather than left on a node
  // that may later stand for another item.
  if (auto* listener = Node()->GetComponent<Quarn::WidgetEventListener>())
    listener->onPointerClick.Clear();
}

void UIPlacementMenuItem::SetItemData(std::shared_ptr<GameLogic::ItemRecord> record, bool locked,
                                      int lockLevel) {
  itemRecord = std::move(record);
  isLocked = locked;
  Quarn::WidgetEventListener* listener = Quarn::WidgetEventListener::Get(Node());
  // Cleared on each assignment because a reused entry may still hold a handler; a second one would
  // open the dialog twice. Locked entries get none.
  listener->onPointerClick.Clear();
  if (!isLocked) listener->onPointerClick.Add(this, &UIPlacementMenuItem::HandleItemClick);
  // Has to be stored before UpdateDisplay, which prints it for locked entries. Unlocked entries
  // receive -1, which is not displayed.
  treeLockLevel = lockLevel;
  UpdateDisplay();
}

void UIPlacementMenuItem::UpdateDisplay() {
  if (!itemRecord || !itemRecord->Settings()) return;
  const auto& data = itemRecord->Settings();
  Collection::SetText(levelText.Get(), std::to_string(itemRecord->ItemLevel()));
  Collection::SetText(nameText.Get(), Collection::ItemText("ITEM_NAME_", *data));
  // From here the entry is reset to its plain look, and the branches below change only what
  // differs. Without the reset, an entry redrawn after a purchase would keep the buy colour and
  // the old badge.
  Collection::SetShown(lockObj, false);
  if (levelText) levelText->Node()->SetActive(true);
  if (frameImage) frameImage->SetColor(engine::Color(1.0f));
  if (statusImage) statusImage->Node()->SetActive(false);
  auto badge = [this](const engine::AssetRef<engine::Sprite>& sprite) {
    if (!statusImage) return;
    statusImage->SetSprite(sprite.Shared());
    statusImage->Node()->SetActive(true);
  };
  // Locked is tested first, so such an item shows its required tree level whether or not it is
  // bought. With a lock level of 7 the name becomes the localized label followed by " 7", and the
  // item's own level is hidden.
  if (isLocked) {
    Collection::SetText(nameText.Get(), Collection::Localized("TREE_LEVEL_LABEL") + " " +
                                            std::to_string(treeLockLevel));
    if (levelText) levelText->Node()->SetActive(false);
    Collection::LoadItemIcon(data, true, itemImage);
    if (frameImage) frameImage->SetColor(inactiveColor);
    Collection::SetShown(lockObj, true);
  } else if (!itemRecord->IsBought()) {
    // An item not yet bought has no level to show, so the number written above is replaced by a
    // dash.
    Collection::SetText(levelText.Get(), "-");
    Collection::LoadItemIcon(data, true, itemImage);
    badge(ecoStausIcon);
    if (frameImage) frameImage->SetColor(buyColor);
  } else {
    Collection::LoadItemIcon(data, false, itemImage);
    // An owned item gets a badge only while it sits in a socket; otherwise the status image stays
    // hidden from the reset.
    if (itemRecord->IsCurrentlyInSocket()) badge(replaceStausIcon);
  }
}

void UIPlacementMenuItem::HandleItemClick(engine::SceneNode*) {
  if (isLocked || !itemRecord) return;
  // The socket is read at the moment of the click, not stored in the entry, so the dialog receives
  // whichever one is current then.
  if (ItemDetailDialogue* dialog = ItemDetailDialogue::Instance())
    dialog->Show(itemRecord, ItemPlacementMenu::CurrentSocketController(), true);
}

void UIPlacementMenuItem::OnItemPurchased(GameLogic::ItemRecord* record) {
  // The purchase event is static and reports any item, so the entry compares record addresses and
  // ignores the others.
  if (record && record == itemRecord.get()) UpdateDisplay();
}

void ItemPlacementMenu::Reflect(engine::ClassBuilder<ItemPlacementMenu>& b){
    ORLIN_FIELDS(b, menuScrollItem, scrollItemParent, socketNameText, menuBackground)}

// Getter and setter forward to one static pointer on the GameLogic side instead of keeping a copy,
// so a socket chosen there is seen here as well. The menu does not own the controller.
GameLogic::SocketController* ItemPlacementMenu::CurrentSocketController() {
  return GameLogic::ItemPlacementMenu::CurrentSocketController;
}

void ItemPlacementMenu::SetCurrentSocketController(GameLogic::SocketController* controller) {
  GameLogic::ItemPlacementMenu::CurrentSocketController = controller;
}

void ItemPlacementMenu::OnCachedAwake() {
  if (HUD* hud = Collection::Hud()) hud->EnableBottomBar(false);
  spawnedScrollItems.clear();
  // Registered from awake until destruction, not per enable, so the handler can also run while the
  // menu is hidden and has to check for that itself.
  GameLogic::SocketRecord::OnCurrentItemRemoved.Add(
      this, &ItemPlacementMenu::OnItemRemovedFromSocketEvent);
  subscribed = true;
  if (menuBackground)
    Quarn::WidgetEventListener::Get(menuBackground.Get())
        ->onPointerClick.Add(this, &ItemPlacementMenu::HandleBackgroundClicked);
}

void ItemPlacementMenu::OnDestroy() {
  if (subscribed)
    GameLogic::SocketRecord::OnCurrentItemRemoved.Remove(
        this, &ItemPlacementMenu::OnItemRemovedFromSocketEvent);
  subscribed = false;
  AbstractMenuSingleton<ItemPlacementMenu>::OnDestroy();
}

void ItemPlacementMenu::HandleBackgroundClicked(engine::SceneNode* node) {
  if (HUD* hud = Collection::Hud()) hud->HandleBackButtonClickEvent(node);
}

void ItemPlacementMenu::OnActivate() {
  AbstractMenuSingleton<ItemPlacementMenu>::OnActivate();
  if (HUD* hud = Collection::Hud()) hud->SetForHalfScreen(false, false);
  GameLogic::SocketController* socket = CurrentSocketController();
  const auto& record = socket ? socket->GetSocketRecord() : nullptr;
  if (record && record->Settings()) {
    std::string name = record->Settings()->Name;
    // Upper-cases a copy of the name to form the key: "Pond" gives SOCKET_NAME_POND. The cast to
    // unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Collection::SetText(socketNameText.Get(), Collection::Localized("SOCKET_NAME_" + name));
  }
  // Runs even without a usable socket record; the list is then simply emptied.
  InitScrollItems();
}

void ItemPlacementMenu::OnDisable() {
  ReturnEntries();
  // Hands the screen back: the socket's eco progress bar is switched on again and the HUD leaves
  // the half-screen layout set in OnActivate.
  if (GameLogic::SocketController* socket = CurrentSocketController())
    socket->SetEcoProgressBarActive(true);
  if (HUD* hud = Collection::Hud()) hud->SetToDefault();
}

void ItemPlacementMenu::ReturnEntries() {
  for (const auto& entry : spawnedScrollItems)
    if (entry) Quarn::SceneNodePool::ReturnToPool(entry.Get());
  // The references must be forgotten once returned, or the next call would give the same nodes to
  // the pool again.
  spawnedScrollItems.clear();
}

void ItemPlacementMenu::Spawn(const std::shared_ptr<GameLogic::ItemRecord>& record, bool locked,
                              int lockLevel) {
  engine::SceneNode* parent = scrollItemParent ? scrollItemParent->Node() : nullptr;
  engine::SceneNode* copy = Quarn::SceneNodePool::Instantiate(
      menuScrollItem.Get(), parent, std::nullopt, std::nullopt, glm::vec3(1.0f));
  if (!copy) return;
  // Recorded before the component lookup, so even a copy without an entry component is returned to
  // the pool later.
  spawnedScrollItems.emplace_back(copy);
  if (auto* entry = copy->GetComponent<UIPlacementMenuItem>())
    entry->SetItemData(record, locked, lockLevel);
}

void ItemPlacementMenu::InitScrollItems() {
  // Emptying first makes the method repeatable without duplicates, and the early return below then
  // leaves an empty list rather than a stale one.
  ReturnEntries();
  GameLogic::SocketController* socket = CurrentSocketController();
  const auto& record = socket ? socket->GetSocketRecord() : nullptr;
  const auto& tree = GameLogic::TreeManager::Instance().CurrentTree();
  if (!record || !record->Settings() || !tree || !menuScrollItem) return;
  std::vector<std::shared_ptr<GameLogic::ItemRecord>> unlocked;
  std::map<std::shared_ptr<GameLogic::ItemRecord>, int> locked;
  record->GetItemRecordsForTreeLevel(tree->TreeLevel(), &unlocked, &locked);
  for (const auto& item : unlocked) Spawn(item, false, -1);
  // The locked ones in the order the socket's groups name them, each once.
  for (const auto& group : record->Settings()->AllowedItems) {
    for (const auto sort : group.Items) {
      // The map is ordered by pointer, which means nothing to the player, so it is searched once
      // per named sort. With groups (A, B) and (B, C) and one locked record each for B at 7 and C
      // at 9, the list gets B with 7, then C with 9; the second B finds nothing.
      for (auto it = locked.begin(); it != locked.end(); ++it) {
        if (!it->first->Settings() || it->first->Settings()->Sort != sort) continue;
        Spawn(it->first, true, it->second);
        // Erasing keeps a sort named by two groups from listing the same record twice. It
        // invalidates the iterator, so the loop must be left right after.
        locked.erase(it);
        break;
      }
    }
  }
}

void ItemPlacementMenu::OnItemRemovedFromSocketEvent(GameLogic::SocketRecord*) {
  // A hidden menu has already returned its entries in OnDisable and builds a new list on its next
  // activation.
  if (!Node()->ActiveInHierarchy()) return;
  ReturnEntries();
  if (CurrentSocketController()) InitScrollItems();
}

std::vector<UIPlacementMenuItem*> ItemPlacementMenu::Entries() const {
  std::vector<UIPlacementMenuItem*> entries;
  // Nodes that are gone or lack the entry component are skipped, so the result can be shorter than
  // the spawned list.
  for (const auto& node : spawnedScrollItems)
    if (node)
      if (auto* entry = node->GetComponent<UIPlacementMenuItem>()) entries.push_back(entry);
  return entries;
}

}  // namespace Orlin::UI
