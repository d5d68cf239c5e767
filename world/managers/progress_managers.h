// The world's managers in one include: the item, animal, booster and inventory managers, and the
// stand-ins for the mole's rewards and the mythical creature, which keep the real classes' names
// and calls, answer neutrally (nothing running) unless a test says otherwise, and are replaced
// by their own subsystems.
#pragma once

#include <map>
#include <memory>

#include "backend/gamedata/booster_data.h"
#include "backend/gamedata/mythical_data.h"
#include "foundation/core/abstract_singleton.h"
#include "world/animals/animal_manager.h"
#include "world/boosters/booster_manager.h"
#include "world/inventory/inventory_manager.h"
#include "world/items/item_manager.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic {

// The mole's running rewards (stand-in): none unless a test sets one.
class MoleManager : public Quarn::AbstractSingleton<MoleManager> {
 public:
  bool IsMoleBoosterOfTypeActive(GameData::MoleRewardsType type) const {
    return activeRewards.count(type) != 0;
  }
  // The running reward of that type; none when it does not run.
  std::shared_ptr<GameData::MoleRewardsData> GetMoleRewardByType(
      GameData::MoleRewardsType type) const {
    auto it = activeRewards.find(type);
    return it == activeRewards.end() ? nullptr : it->second;
  }
  std::map<GameData::MoleRewardsType, std::shared_ptr<GameData::MoleRewardsData>> activeRewards;

 private:
  friend class Quarn::AbstractSingleton<MoleManager>;
  MoleManager() = default;
};

// The reward value of the running mole reward of `type`, 0 when none runs.
inline int ActiveMoleRewardValue(GameData::MoleRewardsType type) {
  const auto reward = MoleManager::Instance().GetMoleRewardByType(type);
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
