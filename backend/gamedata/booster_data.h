// Rows of the Booster, Consumables, Mole and MoleRewards tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "engine/assets/any_asset.h"
#include "engine/assets/archetype.h"
#include "engine/core/type_registry.h"

namespace Orlin::GameData {

class BoosterLevels {
 public:
  ORLIN_REFLECT(BoosterLevels);

  int Level = 0;
  int Value = 0;
  int Time = 0;
  int Cooldown = 0;
  double Costs = 0;
};

class BoosterData {
 public:
  ORLIN_REFLECT(BoosterData);

  int ID = 0;
  BoosterType Type = BoosterType::TreeEcoGen;
  std::vector<BoosterLevels> Levels;

  // Levels count from 1: the number of entries.
  int MaxLevel() const { return static_cast<int>(Levels.size()); }
};

class ConsumableData {
 public:
  ORLIN_REFLECT(ConsumableData);

  int ID = 0;
  int Time = 0;
  int BoostPercentage = 0;
  ConsumableTargetType TargetType = ConsumableTargetType::AnimalType;
  std::vector<int> Targets;
  // The owned amount, filled from the backend inventory (not part of the table).
  int CurrentAmount = 0;

  // The consumable's store item id, "CONSUMABLE_" + ID.
  std::string StoreItemId() const;
  // Whether a backend inventory item holds this consumable: its id equals the store item id
  // exactly (consumable 1 is not the inventory item of consumable 10).
  bool IsInventoryItem(std::string_view itemId) const { return itemId == StoreItemId(); }
};

class MoleData {
 public:
  ORLIN_REFLECT(MoleData);

  int TreeLevel = 0;
  double Cooldown = 0;
  std::vector<std::string> Rewards;

  // The two rewards offered at one appearance: all of them when there are fewer than three,
  // otherwise two consecutive entries of a shuffled copy.
  std::vector<std::string> GetRandomRewardIds() const;
  // The mole's template, the built-in resource "MoleArchetype".
  static engine::AssetPtr<engine::Archetype> GetArchetype();
};

class MoleRewardsData {
 public:
  ORLIN_REFLECT(MoleRewardsData);

  int ID = 0;
  MoleRewardsType Type = MoleRewardsType::None;
  int Time = 0;
  int RewardValue = 0;
};

// The 0-based MoleRewards row a reward id names: its part after the last "_" is the 1-based
// position. None when that part is not a whole number of at least 1.
std::optional<int> MoleRewardRowIndex(std::string_view rewardId);

}  // namespace Orlin::GameData

ORLIN_DECLARE_TYPE(Orlin::GameData::BoosterLevels)
ORLIN_DECLARE_TYPE(Orlin::GameData::BoosterData)
ORLIN_DECLARE_TYPE(Orlin::GameData::ConsumableData)
ORLIN_DECLARE_TYPE(Orlin::GameData::MoleData)
ORLIN_DECLARE_TYPE(Orlin::GameData::MoleRewardsData)
