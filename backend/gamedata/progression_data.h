// Rows of the Tasks, Achievements, DailyLoginBonus and FirefliesBonus tables.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "engine/assets/any_asset.h"
#include "engine/assets/archetype.h"
#include "engine/core/type_registry.h"

namespace Orlin::GameData {

class TaskData {
 public:
  ORLIN_REFLECT(TaskData);

  int ID = 0;
  TaskEnum::TaskType Type = TaskEnum::TaskType::None;
  TaskEnum::TaskTimeType TimeType = TaskEnum::TaskTimeType::None;
  bool Active = false;
  bool Visible = false;
  double Amount = 0;
  int RewardTier = 0;
};

class LevelTargetData {
 public:
  ORLIN_REFLECT(LevelTargetData);

  int Target = 0;
  double Amount = 0;
};

class LevelData {
 public:
  ORLIN_REFLECT(LevelData);

  int Level = 0;
  int RewardTier = 0;
  std::vector<LevelTargetData> Data;
};

class AchievementData {
 public:
  ORLIN_REFLECT(AchievementData);

  int ID = 0;
  AchievementType Type = AchievementType::None;
  bool Active = false;
  bool Visible = false;
  std::vector<LevelData> Levels;

  // Levels count from 1: the number of entries.
  int MaxLevel() const { return static_cast<int>(Levels.size()); }
  // The first entry whose Level equals `level`; null when there is none.
  const LevelData* GetLevel(int level) const;
  // The golden acorns for reaching `level`: the "HC" amount of the catalogue bundle of its
  // reward tier, read through `hardCurrencyOf(itemId)`. 0 when the level or the bundle is
  // missing.
  using CatalogHardCurrency =
      std::function<std::optional<std::uint32_t>(const std::string& itemId)>;
  int GetRewardByLevel(int level, const CatalogHardCurrency& hardCurrencyOf) const;
};

class DailyLoginRewardData {
 public:
  ORLIN_REFLECT(DailyLoginRewardData);

  DailyLoginRewardType Type = DailyLoginRewardType::None;
  float Value = 0;
  int Amount = 0;
};

class DailyLoginBonusData {
 public:
  ORLIN_REFLECT(DailyLoginBonusData);

  int ID = 0;
  bool Active = false;
  bool Visible = false;
  int Day = 0;
  std::vector<DailyLoginRewardData> Rewards;
};

class Bonus {
 public:
  ORLIN_REFLECT(Bonus);

  double BonusForTreeLevel = 0;
};

class FirefliesBonusData {
 public:
  ORLIN_REFLECT(FirefliesBonusData);

  int FirefliesCountToTrigerBonus = 0;
  int TimeSpanToSpawnNextFirefly = 0;
  int MaxActiveFireFlies = 0;
  std::vector<Bonus> BonusForTreeLevel;

  // The bonus at `treeLevel`: entry level - 1, the first at level 0 and below, the last beyond
  // the list; 0 when the list is empty.
  double GetBonusForTreeLevel(int treeLevel) const;
  // The firefly's template, the built-in resource "FireflyArchetype".
  static engine::AssetPtr<engine::Archetype> GetArchetype();
};

// The catalogue item of a reward tier: "reward_tier_" + tier.
std::string RewardTierItemId(int tier);

}  // namespace Orlin::GameData

ORLIN_DECLARE_TYPE(Orlin::GameData::TaskData)
ORLIN_DECLARE_TYPE(Orlin::GameData::LevelTargetData)
ORLIN_DECLARE_TYPE(Orlin::GameData::LevelData)
ORLIN_DECLARE_TYPE(Orlin::GameData::AchievementData)
ORLIN_DECLARE_TYPE(Orlin::GameData::DailyLoginRewardData)
ORLIN_DECLARE_TYPE(Orlin::GameData::DailyLoginBonusData)
ORLIN_DECLARE_TYPE(Orlin::GameData::Bonus)
ORLIN_DECLARE_TYPE(Orlin::GameData::FirefliesBonusData)
