/*
 * Answers the inventory's consumable lookups from the backend hub's game data, and gives null
 * while there is no hub.
 */
#include "world/managers/progress_managers.h"

#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"

namespace Orlin::GameLogic {

std::shared_ptr<GameData::ConsumableData> InventoryManager::GetConsumableById(int id) const {
  auto* hub = Backend::BackendManager::Instance();
  return hub ? hub->GameData().GetConsumableDataById(id) : nullptr;
}

}  // namespace Orlin::GameLogic
