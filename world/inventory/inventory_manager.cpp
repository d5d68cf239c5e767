/*
 * Joins the consumable rows of the game data with the inventory list cached in the user module.
 * The hub is looked up on each call, so without one the queries return empty results. Amounts are
 * written into the rows when they are asked for and go stale once the inventory changes. Consuming
 * runs from the row id to an instance id and on to the shop module, whose answer comes back into
 * the cache through UpdateConsumableAmount.
 */
#include "world/inventory/inventory_manager.h"

#include <utility>

#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "backend/modules/user/user_module.h"
#include "engine/core/log.h"
#include "shop/shop_module.h"

namespace Orlin::GameLogic {

namespace {
using engine::services::ItemInstance;

// Null while there is no hub, so each caller checks the result before use.
Backend::IUserModule* User() {
  auto* hub = Backend::BackendManager::Instance();
  return hub ? &hub->User() : nullptr;
}
}  // namespace

// A temporary row that carries only the id does the comparison, which keeps the matching rule in
// ConsumableData alone.
bool InventoryManager::BelongsTo(const std::string& itemId, int id) {
  GameData::ConsumableData row;
  row.ID = id;
  return row.IsInventoryItem(itemId);
}

// The result points into the cached inventory and is valid only until that list changes; the
// callers here read it at once and do not keep it.
const ItemInstance* InventoryManager::FindInstance(int id) const {
  const Backend::IUserModule* user = User();
  if (!user) return nullptr;
  for (const ItemInstance& instance : user->Inventory())
    if (BelongsTo(instance.itemId, id)) return &instance;
  return nullptr;
}

int InventoryManager::GetConsumableAmountById(int id) const {
  const ItemInstance* instance = FindInstance(id);
  return instance ? instance->remainingUses.value_or(0) : 0;
}

std::optional<std::string> InventoryManager::GetItemInstanceIdById(int id) const {
  const ItemInstance* instance = FindInstance(id);
  if (!instance) return std::nullopt;
  return instance->itemInstanceId;
}

std::vector<std::shared_ptr<GameData::ConsumableData>> InventoryManager::GetConsumables() const {
  auto* hub = Backend::BackendManager::Instance();
  if (!hub) return {};
  const auto& rows = hub->GameData().ConsumableDatas();
  // The returned vector is a copy, but its rows are shared with the game data, so the amounts
  // written here are seen by other holders of a row too. Null rows are skipped here and stay in
  // the result.
  for (const auto& row : rows)
    if (row) row->CurrentAmount = GetConsumableAmountById(row->ID);
  return rows;
}

std::shared_ptr<GameData::ConsumableData> InventoryManager::GetConsumableById(int id) const {
  auto* hub = Backend::BackendManager::Instance();
  if (!hub) return nullptr;
  for (const auto& row : hub->GameData().ConsumableDatas()) {
    if (!row || row->ID != id) continue;
    row->CurrentAmount = GetConsumableAmountById(id);
    return row;
  }
  return nullptr;
}

void InventoryManager::UpdateConsumableAmount(const ItemInstance& instance) {
  Backend::IUserModule* user = User();
  if (!user) return;
  // Compared by instance id, not item id: two instances of one consumable keep separate counts.
  for (ItemInstance& cached : user->Inventory()) {
    if (cached.itemInstanceId != instance.itemInstanceId) continue;
    cached.remainingUses = instance.remainingUses;
    return;
  }
  user->Inventory().push_back(instance);
}

void InventoryManager::UpdateConsumableAmount(const std::string& instanceId, int remainingUses) {
  Backend::IUserModule* user = User();
  if (!user) return;
  auto& cache = user->Inventory();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->itemInstanceId != instanceId) continue;
    // The backend drops a spent instance; a cached one would hide the next one bought.
    if (remainingUses <= 0)
      cache.erase(it);
    else
      it->remainingUses = remainingUses;
    // Leaving here is required after the erase, which invalidates `it`; another round of the loop
    // would advance a dead iterator.
    return;
  }
}

void InventoryManager::ConsumeItemById(int id, ConsumeCallback resultCallback,
                                       Backend::ErrorCallback errorCallback) {
  // The first instance in the cache is used up before the next. With instances of 1 and 3 uses,
  // the first drops to 0 and is erased, and the following call finds the one with 3.
  const std::optional<std::string> instanceId = GetItemInstanceIdById(id);
  auto* hub = Backend::BackendManager::Instance();
  // A missing hub is reported with the same error as an item that is not owned, and no request is
  // sent in either case.
  if (!instanceId || instanceId->empty() || !hub) {
    if (errorCallback)
      errorCallback(Backend::BackendError::Make(engine::services::BackendErrorCode::ItemNotFound,
                                                "the consumable is not in the inventory"));
    return;
  }
  hub->Shop().ConsumeItem(
      *instanceId,
      [resultCallback = std::move(resultCallback)](const engine::services::ConsumeResult& result) {
        // The answer may arrive after an engine reset: the manager is then gone.
        if (InventoryManager::Exists())
          InventoryManager::Instance().UpdateConsumableAmount(result.itemInstanceId,
                                                              result.remainingUses);
        if (resultCallback) resultCallback(result);
      },
      std::move(errorCallback));
}

}  // namespace Orlin::GameLogic
