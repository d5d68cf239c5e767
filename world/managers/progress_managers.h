// Stand-ins for the managers the economy asks before they are built: boosters, the inventory's
// consumable look-up, the mole's rewards and the mythical creature. Each keeps the real class's
// name and calls, answers neutrally (nothing running) unless a test says otherwise, and is
// replaced by its own subsystem. The item and animal managers are in world/items and
// world/animals.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "backend/gamedata/booster_data.h"
#include "backend/gamedata/mythical_data.h"
#include "engine/core/event.h"
#include "world/animals/animal_manager.h"
#include "world/core/world_singleton.h"
#include "world/items/item_manager.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic {

// A booster as far as production reads it: its row and owned level.
struct BoosterRecord {
  std::shared_ptr<GameData::BoosterData> data;
  int currentLevel = 0;
  const std::shared_ptr<GameData::BoosterData>& Data() const { return data; }
  int CurrentLevel() const { return currentLevel; }
};

// Boosters (stand-in): none runs unless a test puts one in `active`.
class BoosterManager : public WorldSingleton<BoosterManager> {
 public:
  engine::Event<GameData::BoosterType> OnBoosterActivated;
  engine::Event<GameData::BoosterType> OnBoosterDeactivated;

  void Initialize() { ++initializeCalls; }
  void Shutdown() { ++shutdownCalls; }
  int initializeCalls = 0;
  int shutdownCalls = 0;

  bool IsBoosterActive(GameData::BoosterType type) const {
    for (const auto& r : active)
      if (r && r->data && r->data->Type == type) return true;
    return false;
  }
  std::shared_ptr<BoosterRecord> GetBoosterRecordByType(GameData::BoosterType type) const {
    for (const auto& r : active)
      if (r && r->data && r->data->Type == type) return r;
    return nullptr;
  }
  std::vector<std::shared_ptr<BoosterRecord>>& Records() { return active; }

  // The running boosters.
  std::vector<std::shared_ptr<BoosterRecord>> active;

 private:
  friend class WorldSingleton<BoosterManager>;
  BoosterManager() = default;
};

// The value of the running booster of `type` at its level, 0 when none runs or its level has no
// entry (a level 0 booster has no effect values).
inline int ActiveBoosterValue(GameData::BoosterType type) {
  auto& boosters = BoosterManager::Instance();
  if (!boosters.IsBoosterActive(type)) return 0;
  const auto record = boosters.GetBoosterRecordByType(type);
  if (!record || !record->Data()) return 0;
  const int index = record->CurrentLevel() - 1;
  const auto& levels = record->Data()->Levels;
  if (index < 0 || index >= static_cast<int>(levels.size())) return 0;
  return levels[static_cast<std::size_t>(index)].Value;
}

// The inventory's consumable look-up (stand-in): the game data's row of that id.
class InventoryManager : public WorldSingleton<InventoryManager> {
 public:
  std::shared_ptr<GameData::ConsumableData> GetConsumableById(int id) const;

 private:
  friend class WorldSingleton<InventoryManager>;
  InventoryManager() = default;
};

// The mole's running rewards (stand-in): none unless a test sets one.
class MoleManager : public WorldSingleton<MoleManager> {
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
  friend class WorldSingleton<MoleManager>;
  MoleManager() = default;
};

// The reward value of the running mole reward of `type`, 0 when none runs.
inline int ActiveMoleRewardValue(GameData::MoleRewardsType type) {
  const auto reward = MoleManager::Instance().GetMoleRewardByType(type);
  return reward ? reward->RewardValue : 0;
}

// The mythical creature in play (stand-in): none unless a test sets its row.
class MythicalManager : public WorldSingleton<MythicalManager> {
 public:
  std::shared_ptr<GameData::MythicalData> currentMythicalData;
  // The boost of the creature in play in percent; 0 without one.
  int CurrentBoostPercentage() const {
    return currentMythicalData ? currentMythicalData->BoostPercentage : 0;
  }

 private:
  friend class WorldSingleton<MythicalManager>;
  MythicalManager() = default;
};

}  // namespace Orlin::GameLogic
