/*
 * Keeps the progress rules of one achievement and the lookup of records by row. The setters store
 * a value and then raise a static event with the old and the new one. The queries work on the
 * shown level: ShownLevelData finds its entry, the two progress bar sums build on that, and
 * CanBeClaimed compares them. ClaimReward moves the level on until it passes the last, which is
 * what marks a record finished.
 */
#include "progression/achievements/achievement_record.h"

#include <algorithm>

#include "engine/core/log.h"

ORLIN_CLASS(Orlin::GameLogic::AchievementRecord, "Orlin.GameLogic.Achievements.AchievementRecord")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::AchievementRuntimeDatabase,
                  Quarn::Database::RuntimeDatabase<Orlin::GameLogic::AchievementRecord>,
                  "Orlin.GameLogic.Achievements.AchievementRuntimeDatabase")

namespace Orlin::GameLogic {

void AchievementRecord::Reflect(engine::ClassBuilder<AchievementRecord>& b) {
  ORLIN_PRIVATE_FIELDS(b, data, currentAmount, currentLevel, multipleTargetAmounts)
}

void AchievementRuntimeDatabase::Reflect(engine::ClassBuilder<AchievementRuntimeDatabase>& b){
    ORLIN_PRIVATE_FIELDS(b, dataVersion)}

AchievementRecord::AchievementRecord(std::shared_ptr<GameData::AchievementData> row)
    : data(std::move(row)) {
  ExtendCounters();
}

bool AchievementRecord::ExtendCounters() {
  // The first level decides alone: with fewer than two targets there, no dictionary entries are
  // made.
  if (!data || data->Levels.empty() || data->Levels.front().Data.size() < 2) return false;
  bool added = false;
  for (const auto& target : data->Levels.front().Data) {
    // Existing counts are kept. For targets 3 and 7 with 7 already at 4, only 3 is added at 0 and
    // the result is true.
    if (multipleTargetAmounts.ContainsKey(target.Target)) continue;
    multipleTargetAmounts.Set(target.Target, 0);
    added = true;
  }
  return added;
}

void AchievementRecord::SetCurrentAmount(double value) {
  const double old = currentAmount;
  currentAmount = value;
  OnCurrentAmountChanged.Invoke(*this, old, value);
}

void AchievementRecord::SetCurrentLevel(int level) {
  const int old = currentLevel;
  currentLevel = level;
  OnCurrentLevelChanged.Invoke(*this, old, level);
}

void AchievementRecord::SetMultipleTargetAmount(int target, double value) {
  // Copied before the write, because listeners get the whole dictionary as it was and as it is.
  const TargetAmounts old = multipleTargetAmounts;
  multipleTargetAmounts.Set(target, value);
  OnMultipleTargetAmountsChanged.Invoke(*this, old, multipleTargetAmounts);
}

const GameData::LevelData* AchievementRecord::ShownLevelData() const {
  const int level = ShownLevel();
  // Levels count from 1 and entries from 0, so level 3 reads index 2. The index relies on
  // MaxLevel() not exceeding the number of entries.
  if (!data || level < 1 || level > MaxLevel()) return nullptr;
  return &data->Levels[static_cast<std::size_t>(level - 1)];
}

bool AchievementRecord::IsMultiTargetAchievement() const {
  const GameData::LevelData* level = ShownLevelData();
  return level && level->Data.size() > 1;
}

double AchievementRecord::MultiCurrentValueForProgressBar() const {
  if (IsFinished()) return -1;
  const GameData::LevelData* level = ShownLevelData();
  if (!level) return 0;
  double sum = 0;
  for (const auto& target : level->Data) {
    double counted = 0;
    multipleTargetAmounts.TryGetValue(target.Target, counted);
    // Each count is capped at its own target, so a surplus can't make up for another target.
    // Targets 10 and 5 with counts 14 and 2 give 10 + 2 = 12 of 15.
    sum += std::min(counted, target.Amount);
  }
  return sum;
}

double AchievementRecord::MultiMaxForProgressBar() const {
  // A finished record still gets the last level's sum here, while the current value is -1.
  const GameData::LevelData* level = ShownLevelData();
  if (!level) return 0;
  double sum = 0;
  for (const auto& target : level->Data) sum += target.Amount;
  return sum;
}

bool AchievementRecord::CanBeClaimed() const {
  if (IsFinished()) return false;
  const GameData::LevelData* level = ShownLevelData();
  if (!level || level->Data.empty()) return false;
  // Because of the caps, the sums meet only when every target is reached.
  if (level->Data.size() > 1) return MultiMaxForProgressBar() <= MultiCurrentValueForProgressBar();
  return level->Data.front().Amount <= CurrentAmount();
}

int AchievementRecord::ClaimReward(
    const GameData::AchievementData::CatalogHardCurrency& hardCurrencyOf) {
  // This value tells that nothing was claimed; it is not a reward.
  if (IsFinished()) return MaxLevel() + 1;
  // Read before the level moves, since the reward belongs to the level being claimed. Without a
  // lookup it is 0.
  const int reward = hardCurrencyOf ? data->GetRewardByLevel(currentLevel, hardCurrencyOf) : 0;
  // Counters are not reset, so a count of 12 that met a target of 10 goes on from 12 at the next
  // level.
  SetCurrentLevel(currentLevel + 1);
  return reward;
}

bool AchievementRecord::operator==(const AchievementRecord& other) const {
  // A record without a row compares as ID 0.
  const int id = data ? data->ID : 0;
  const int otherId = other.data ? other.data->ID : 0;
  return Guid() == other.Guid() && id == otherId;
}

bool AchievementRuntimeDatabase::TryGetByAchievementSettings(
    const GameData::AchievementData& row, std::shared_ptr<AchievementRecord>& record) const {
  // Cleared first, so the caller gets null, not an old pointer, when nothing matches.
  record.reset();
  for (const auto& candidate : *this) {
    if (!candidate->Data()) {
      engine::Debug::LogError(
          "There is an Achievement inside the Achievement runtime database that does not map to "
          "an asset.");
      continue;
    }
    if (candidate->Data()->ID == row.ID) {
      record = candidate;
      return true;
    }
  }
  return false;
}

std::shared_ptr<AchievementRecord> AchievementRuntimeDatabase::LoadOrCreate(
    const std::shared_ptr<GameData::AchievementData>& row) {
  std::shared_ptr<AchievementRecord> record;
  // A record found is returned as it is, without taking over `row`.
  if (row && TryGetByAchievementSettings(*row, record)) return record;
  record = std::make_shared<AchievementRecord>(row);
  Add(record);
  return record;
}

}  // namespace Orlin::GameLogic
