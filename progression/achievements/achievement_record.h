// One achievement's persistent state: its game-data row, the level being worked on and its
// counters (one amount for single-target levels, one per target id for multi-target levels);
// and the set of achievement records saved under "AchievementRDB".
#pragma once

#include <memory>

#include "backend/gamedata/progression_data.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/ordered_dictionary.h"
#include "foundation/events/reset_event.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"

namespace Orlin::GameLogic {

class AchievementRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(AchievementRecord);
  using TargetAmounts = engine::OrderedDictionary<int, double>;

  // Raised by every set of the counter, the level and the multi-target counters.
  static inline Quarn::ResetEvent<const AchievementRecord&, double, double> OnCurrentAmountChanged;
  static inline Quarn::ResetEvent<const AchievementRecord&, int, int> OnCurrentLevelChanged;
  static inline Quarn::ResetEvent<const AchievementRecord&, const TargetAmounts&,
                                  const TargetAmounts&>
      OnMultipleTargetAmountsChanged;

  AchievementRecord() = default;
  // A new record at level 1 with counters 0 for the first level's targets when it has several.
  explicit AchievementRecord(std::shared_ptr<GameData::AchievementData> row);

  const std::shared_ptr<GameData::AchievementData>& Data() const { return data; }
  void SetData(std::shared_ptr<GameData::AchievementData> row) { data = std::move(row); }
  int MaxLevel() const { return data ? data->MaxLevel() : 0; }
  bool IsFinished() const { return MaxLevel() < currentLevel; }
  // -1 when finished.
  double CurrentAmount() const { return IsFinished() ? -1 : currentAmount; }
  void SetCurrentAmount(double value);
  int CurrentLevel() const { return currentLevel; }
  void SetCurrentLevel(int level);
  const TargetAmounts& MultipleTargetAmounts() const { return multipleTargetAmounts; }
  void SetMultipleTargetAmount(int target, double value);
  // The level shown: the current one, the last when finished.
  int ShownLevel() const { return IsFinished() ? MaxLevel() : currentLevel; }
  // The shown level's entry by position; none without levels.
  const GameData::LevelData* ShownLevelData() const;
  bool IsMultiTargetAchievement() const;
  double MultiCurrentValueForProgressBar() const;
  double MultiMaxForProgressBar() const;
  bool CanBeClaimed() const;
  // Gives counters 0 to the first level's targets that have none (for multi-target rows).
  bool ExtendCounters();
  // Moves to the next level and returns the reward of the level claimed (read through
  // `hardCurrencyOf`); MaxLevel + 1 and no change when finished.
  int ClaimReward(const GameData::AchievementData::CatalogHardCurrency& hardCurrencyOf = {});

  bool operator==(const AchievementRecord& other) const;

 private:
  std::shared_ptr<GameData::AchievementData> data;
  double currentAmount = 0;
  int currentLevel = 1;
  TargetAmounts multipleTargetAmounts;
};

class AchievementRuntimeDatabase : public Quarn::Database::RuntimeDatabase<AchievementRecord> {
 public:
  ORLIN_REFLECT(AchievementRuntimeDatabase);

  int DataVersion() const { return dataVersion; }
  void SetDataVersion(int version) {
    if (version > dataVersion) dataVersion = version;
  }
  bool TryGetByAchievementSettings(const GameData::AchievementData& row,
                                   std::shared_ptr<AchievementRecord>& record) const;
  std::shared_ptr<AchievementRecord> LoadOrCreate(
      const std::shared_ptr<GameData::AchievementData>& row);

 private:
  int dataVersion = -1;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::AchievementRecord)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::AchievementRuntimeDatabase)
