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

// A booster as far as production reads it: its row, owned level and running seconds.
class BoosterRecord {
 public:
  BoosterRecord() = default;
  explicit BoosterRecord(std::shared_ptr<GameData::BoosterData> row) : data(std::move(row)) {}
  const std::shared_ptr<GameData::BoosterData>& Data() const { return data; }
  int CurrentLevel() const { return currentLevel; }
  void SetCurrentLevel(int level) { currentLevel = level; }
  int RemainingDurationInSeconds() const { return remainingDurationInSeconds; }
  void SetRemainingDurationInSeconds(int seconds) { remainingDurationInSeconds = seconds; }
  bool IsActive() const { return remainingDurationInSeconds > 0; }
  // The effect value of the owned level; 0 at level 0 (no entry to read).
  int CurrentValue() const {
    const int index = currentLevel - 1;
    if (!data || index < 0 || index >= static_cast<int>(data->Levels.size())) return 0;
    return data->Levels[static_cast<std::size_t>(index)].Value;
  }

 private:
  std::shared_ptr<GameData::BoosterData> data;
  int currentLevel = 0;
  int remainingDurationInSeconds = 0;
};

// The booster records in set order (stand-in of the runtime database).
class BoosterRuntimeDatabase {
 public:
  bool Add(const std::shared_ptr<BoosterRecord>& record) {
    records.push_back(record);
    return true;
  }
  void Clear() { records.clear(); }
  std::vector<std::shared_ptr<BoosterRecord>> ToArray() const { return records; }

 private:
  std::vector<std::shared_ptr<BoosterRecord>> records;
};

// Boosters (stand-in): the records a test adds; none runs otherwise.
class BoosterManager : public WorldSingleton<BoosterManager> {
 public:
  engine::Event<GameData::BoosterType> OnBoosterActivated;
  engine::Event<GameData::BoosterType> OnBoosterDeactivated;

  void Initialize() {}
  void Shutdown() {}

  const std::shared_ptr<BoosterRuntimeDatabase>& BoosterRDB() const { return boosterRDB; }
  bool IsBoosterActive(GameData::BoosterType type) const {
    for (const auto& r : boosterRDB->ToArray())
      if (r->IsActive() && r->Data() && r->Data()->Type == type) return true;
    return false;
  }
  std::shared_ptr<BoosterRecord> GetBoosterRecordByType(GameData::BoosterType type) const {
    for (const auto& r : boosterRDB->ToArray())
      if (r->Data() && r->Data()->Type == type) return r;
    return nullptr;
  }
  // The effect value of the running booster of the type in percent, 0 when none runs.
  int GetActiveBoosterValue(GameData::BoosterType type) const {
    if (!IsBoosterActive(type)) return 0;
    const auto record = GetBoosterRecordByType(type);
    return record ? record->CurrentValue() : 0;
  }
  // Seconds between two ticks of a visit: 100 / value while the visit-tick booster runs, else 1.
  float GetVisitTickInterval() const {
    const int value = GetActiveBoosterValue(GameData::BoosterType::BoostAnimalTick);
    return value > 0 ? 100.0f / static_cast<float>(value) : 1.0f;
  }

 private:
  friend class WorldSingleton<BoosterManager>;
  BoosterManager() = default;
  std::shared_ptr<BoosterRuntimeDatabase> boosterRDB = std::make_shared<BoosterRuntimeDatabase>();
};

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
