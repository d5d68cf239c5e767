// The world's managers in one include: the item, animal, booster, inventory and mole managers,
// and the stand-in for the mythical creature, which keeps the real class's name and calls,
// answers neutrally (nothing running) unless a test says otherwise, and is replaced by its own
// subsystem.
#pragma once

#include <memory>

#include "backend/gamedata/booster_data.h"
#include "backend/gamedata/mythical_data.h"
#include "foundation/core/abstract_singleton.h"
#include "world/animals/animal_manager.h"
#include "world/boosters/booster_manager.h"
#include "world/inventory/inventory_manager.h"
#include "world/items/item_manager.h"
#include "world/mole/mole_manager.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic {

// The reward value of the running mole reward of `type`, 0 when none runs.
inline int ActiveMoleRewardValue(GameData::MoleRewardsType type) {
  const auto reward = MoleManager::Instance().GetActiveMoleRewardByType(type);
  return reward ? reward->RewardValue : 0;
}

// The mythical creature in play (stand-in): none unless a test sets its row.
class MythicalManager : public Quarn::AbstractSingleton<MythicalManager> {
 public:
  std::shared_ptr<GameData::MythicalData> currentMythicalData;
  // The boost of the creature in play in percent; 0 without one.
  int CurrentBoostPercentage() const {
    return currentMythicalData ? currentMythicalData->BoostPercentage : 0;
  }

 private:
  friend class Quarn::AbstractSingleton<MythicalManager>;
  MythicalManager() = default;
};

}  // namespace Orlin::GameLogic
