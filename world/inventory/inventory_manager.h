// The layer between the consumable game data and the player's backend inventory: fills the
// owned amounts into the consumable rows, finds a consumable's inventory instance, consumes one
// use through the shop module and keeps the cached inventory up to date. Holds and saves nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/gamedata/booster_data.h"
#include "backend/modules/ports/service_ports.h"
#include "foundation/core/abstract_singleton.h"

namespace Orlin::GameLogic {

class InventoryManager : public Quarn::AbstractSingleton<InventoryManager> {
 public:
  using ConsumeCallback = engine::services::ResultCallback<engine::services::ConsumeResult>;

  // Every consumable row in table order, its CurrentAmount filled in.
  std::vector<std::shared_ptr<GameData::ConsumableData>> GetConsumables() const;
  // The uses left of the consumable's first inventory instance; 0 when it has none or no
  // instance holds the consumable.
  int GetConsumableAmountById(int id) const;
  // The row with the ID, its CurrentAmount filled in; none when there is none.
  std::shared_ptr<GameData::ConsumableData> GetConsumableById(int id) const;
  // The instance id of the consumable's first inventory instance; none when it is not owned.
  std::optional<std::string> GetItemInstanceIdById(int id) const;

  // The cached entry of the instance takes over its uses left; an unknown instance is appended
  // (after a validated purchase).
  void UpdateConsumableAmount(const engine::services::ItemInstance& instance);
  // The cached entry of the instance id gets `remainingUses`, or goes when none are left (as on
  // the backend); nothing when there is none.
  void UpdateConsumableAmount(const std::string& instanceId, int remainingUses);

  // Consumes one use of the consumable on the backend. On success the cached amount follows
  // the answer before `resultCallback` runs; a consumable not owned calls `errorCallback` at once
  // with ItemNotFound (1047); backend errors reach `errorCallback` unchanged.
  void ConsumeItemById(int id, ConsumeCallback resultCallback,
                       Backend::ErrorCallback errorCallback = nullptr);

  // Whether an inventory item id holds consumable `id`: the store item id, matched exactly.
  static bool BelongsTo(const std::string& itemId, int id);

 private:
  friend class Quarn::AbstractSingleton<InventoryManager>;
  InventoryManager() = default;
  // The first inventory instance of the consumable; none when not owned.
  const engine::services::ItemInstance* FindInstance(int id) const;
};

}  // namespace Orlin::GameLogic
