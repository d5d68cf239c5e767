/*
 * Fills a list with a row for each inventory consumable that the item in the current socket
 * accepts, and empties it when the menu is disabled. Open stores the socket in a static reference
 * and then activates the menu; enabling it builds the rows, and a routine rebuilds the layout
 * afterwards. Each row receives the consumable, a matching store offer and the socket, and handles
 * its own events until ClearViews shuts it down and destroys it.
 */
#include "collection/consumables/consumable_menu.h"

#include "backend/gamedata/booster_data.h"
#include "backend/gamedata/item_data.h"
#include "collection/closeup/close_up_menu.h"
#include "collection/collection_ui.h"
#include "collection/consumables/consumable_view.h"
#include "engine/core/scene_node.h"
#include "foundation/pools/scene_node_pool.h"
#include "hud/hud.h"
#include "shop/menus/shop_ui.h"
#include "shop/shop_module.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/inventory/inventory_manager.h"
#include "world/items/item_record.h"
#include "world/sockets/socket_controller.h"
#include "world/trees/socket_record.h"

ORLIN_CLASS(Orlin::UI::ConsumableMenu, "Orlin.UI.ConsumableMenu")

namespace Orlin::UI {

namespace {
// The function-local static is built at first use and belongs to no menu instance, so the socket
// can be set before the menu is enabled.
engine::Ref<GameLogic::SocketController>& SocketSlot() {
  static engine::Ref<GameLogic::SocketController> socket;
  return socket;
}
}  // namespace

void ConsumableMenu::Reflect(engine::ClassBuilder<ConsumableMenu>& b) {
  ORLIN_FIELDS(b, consumableBlueprint, consumableParentTransform)
}

void ConsumableMenu::UpdateCurrentSocketController(GameLogic::SocketController* socket) {
  SocketSlot() = socket;
}

GameLogic::SocketController* ConsumableMenu::CurrentSocketController() {
  return SocketSlot().Get();
}

void ConsumableMenu::Open(GameLogic::SocketController* socket) {
  // The socket is set before the menu is activated, because OnCachedEnable builds the rows from
  // it.
  UpdateCurrentSocketController(socket);
  Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
  if (menus && menus->GetMenu(kMenuName))
    menus->ActivateMenu(kMenuName, nullptr, Quarn::MenuDeactivationType::Deactivate);
}

void ConsumableMenu::OnCachedEnable() {
  if (HUD* hud = Collection::Hud()) {
    hud->SetForFullScreen(false, true);
    hud->AddCustomCloseButtonAction([] {
      if (Quarn::MenuManager* menus = Quarn::MenuManager::Instance())
        menus->ActivateMenu(CloseUpMenu::kMenuName, nullptr,
                            Quarn::MenuDeactivationType::Deactivate);
    });
  }
  UpdateViews();
  StartRoutine(WaitAndRefreshLayout());
}

void ConsumableMenu::OnDisable() {
  ClearViews();
}

void ConsumableMenu::UpdateViews() {
  // Clearing first lets this run again on an open menu without doubling the rows. It also means
  // the list ends up empty when the socket holds no item.
  ClearViews();
  GameLogic::SocketController* socket = CurrentSocketController();
  const auto& record = socket ? socket->GetSocketRecord() : nullptr;
  const auto& item = record ? record->CurrentItem() : nullptr;
  if (!item || !item->Settings() || !consumableBlueprint) return;
  const std::vector<int>& accepted = item->Settings()->Consumables;
  Shop::IShopModule* shop = Shop::Screens::ShopService();
  const std::vector<engine::services::StoreItem> store =
      shop ? shop->GetStore("CONSUMABLES") : std::vector<engine::services::StoreItem>();
  engine::SceneNode* parent =
      consumableParentTransform ? consumableParentTransform->Node() : nullptr;
  for (const auto& consumable : GameLogic::InventoryManager::Instance().GetConsumables()) {
    if (!consumable ||
        std::find(accepted.begin(), accepted.end(), consumable->ID) == accepted.end())
      continue;
    engine::SceneNode* copy =
        Quarn::SceneNodePool::Instantiate(consumableBlueprint->Node(), parent);
    ConsumableView* view = copy ? copy->GetComponent<ConsumableView>() : nullptr;
    if (!view) continue;
    // The store item that sells it, matched as the inventory matches its items.
    engine::services::StoreItem offer;
    // The first matching store item wins. Without a match the offer keeps its empty itemId, which
    // the row shows as not for sale.
    for (const auto& candidate : store)
      if (consumable->IsInventoryItem(candidate.itemId)) {
        offer = candidate;
        break;
      }
    instantiatedConsumableViews.emplace_back(view);
    view->Initialize(consumable, std::move(offer), socket);
  }
}

void ConsumableMenu::ClearViews() {
  for (const auto& ref : instantiatedConsumableViews) {
    ConsumableView* view = ref.Get();
    if (!view) continue;
    // Shutdown detaches the row's handlers before its node is destroyed, so its events cannot
    // reach a row on its way out. The row's OnDestroy then finds nothing left to do.
    view->Shutdown();
    engine::Object::Destroy(view->Node());
  }
  instantiatedConsumableViews.clear();
}

void ConsumableMenu::RefreshLayout() {
  Collection::RebuildLayouts(Node());
}

engine::Routine ConsumableMenu::WaitAndRefreshLayout() {
  // The rebuild waits for a fixed update instead of running in the same call that created the
  // rows.
  co_await engine::WaitForFixedUpdate{};
  RefreshLayout();
}

std::vector<ConsumableView*> ConsumableMenu::Views() const {
  std::vector<ConsumableView*> views;
  // Rows that no longer exist are left out, so the result can be shorter than the stored list.
  for (const auto& ref : instantiatedConsumableViews)
    if (ConsumableView* view = ref.Get()) views.push_back(view);
  return views;
}

}  // namespace Orlin::UI
