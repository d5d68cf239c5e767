// The world's managers in one include: the item, animal, booster, inventory, mole and mythical
// creature managers.
#pragma once

#include <memory>

#include "backend/gamedata/booster_data.h"
#include "foundation/core/abstract_singleton.h"
#include "world/animals/animal_manager.h"
#include "world/boosters/booster_manager.h"
#include "world/inventory/inventory_manager.h"
#include "world/items/item_manager.h"
#include "world/mole/mole_manager.h"
#include "world/mythicals/mythical_manager.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic {

// The reward value of the running mole reward of `type`, 0 when none runs.
inline int ActiveMoleRewardValue(GameData::MoleRewardsType type) {
  const auto reward = MoleManager::Instance().GetActiveMoleRewardByType(type);
  return reward ? reward->RewardValue : 0;
}
}  // namespace Orlin::GameLogic
