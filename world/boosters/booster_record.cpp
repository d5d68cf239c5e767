/*
 * Carries one booster through its start, countdown and end, and finds records by their table row.
 * Activate checks cooldown and ownership, sets the start time and the running seconds, and then
 * reports to the manager. The manager's tick lowers the seconds until Deactivate reports back.
 * State is changed before the manager is called, because the manager saves and its listeners may
 * read the record.
 */
#include "world/boosters/booster_record.h"

#include <algorithm>

#include "engine/core/log.h"
#include "progression/progression_seams.h"
#include "world/boosters/booster_manager.h"
#include "world/time/orlin_time_manager.h"

ORLIN_CLASS(Orlin::GameLogic::BoosterRecord, "Orlin.GameLogic.Boosters.BoosterRecord")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::BoosterRuntimeDatabase,
                  Quarn::Database::RuntimeDatabase<Orlin::GameLogic::BoosterRecord>,
                  "Orlin.GameLogic.Boosters.BoosterRuntimeDatabase")

namespace Orlin::GameLogic {

void BoosterRecord::Reflect(engine::ClassBuilder<BoosterRecord>& b) {
  ORLIN_PRIVATE_FIELDS(b, data, currentLevel, activationTime, remainingDurationInSeconds)
}

void BoosterRuntimeDatabase::Reflect(engine::ClassBuilder<BoosterRuntimeDatabase>& b) {
  // Kept with the set so that the manager can compare it with the table's version after a restart.
  ORLIN_PRIVATE_FIELDS(b, dataVersion)
}

// Clamps the index into the table: with three levels, index 4 gives the third entry and -1 the
// first. Null means there is no row or it has no levels.
const GameData::BoosterLevels* BoosterRecord::LevelEntry(int index) const {
  if (!data || data->Levels.empty()) return nullptr;
  const int last = static_cast<int>(data->Levels.size()) - 1;
  return &data->Levels[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

const GameData::BoosterLevels* BoosterRecord::CurrentLevelData() const {
  // Level 0 must be caught here, since LevelEntry would turn index -1 into the first level.
  return currentLevel >= 1 ? LevelEntry(currentLevel - 1) : nullptr;
}

int BoosterRecord::CurrentValue() const {
  const GameData::BoosterLevels* level = CurrentLevelData();
  return level ? level->Value : 0;
}

engine::TimeSpan BoosterRecord::TimeSinceActivation() const {
  return OrlinTimeManager::Instance().CurrentTime() - activationTime;
}

int BoosterRecord::DurationInSeconds() const {
  // Goes to LevelEntry directly, so level 0 is clamped to the first level and a duration can be
  // given before the booster is owned.
  const GameData::BoosterLevels* level = LevelEntry(currentLevel - 1);
  return level ? level->Time : 0;
}

engine::TimeSpan BoosterRecord::RemainingCooldown() const {
  const GameData::BoosterLevels* level = LevelEntry(currentLevel - 1);
  const double cooldown = level ? level->Cooldown : 0;
  const double left = cooldown - static_cast<float>(TimeSinceActivation().TotalSeconds());
  // With a cooldown of 600 seconds, 250 since the start leave 350 and 700 leave 0. If the game
  // clock is behind the start time, the upper bound holds the result at 600.
  return engine::TimeSpan::FromSeconds(std::clamp(left, 0.0, cooldown));
}

bool BoosterRecord::Activate() {
  // The cooldown runs from the start and not from the end of the run, so it can pass while the
  // booster is still active.
  if (RemainingCooldown() > engine::TimeSpan::Zero()) return false;
  // A booster not owned has no effect values to run with.
  if (!CurrentLevelData()) {
    engine::Debug::LogWarning("A booster that is not owned cannot be started.");
    return false;
  }
  activationTime = OrlinTimeManager::Instance().CurrentTime();
  remainingDurationInSeconds = DurationInSeconds();
  BoosterManager::Instance().HandleBoosterActivation(*this);
  // Comes after the manager's own event and save, so these listeners see a start that is already
  // stored.
  OnActivated.Invoke();
  return true;
}

void BoosterRecord::Deactivate() {
  // Set first so that IsActive is false in the manager's listeners and in the save.
  remainingDurationInSeconds = 0;
  BoosterManager::Instance().HandleBoosterDeactivation(*this);
  OnDeactivated.Invoke();
}

void BoosterRecord::ResetCooldown() {
  // Started 250 seconds ago with a cooldown of 600, the start moves back by the 350 left. It then
  // lies 600 seconds back and nothing remains.
  activationTime = activationTime - RemainingCooldown();
}

void BoosterRecord::LevelUp() {
  // Stops at the table's last level; from level 0 the first step up makes the booster owned.
  if (!data || currentLevel >= data->MaxLevel()) {
    engine::Debug::LogError("Cannot upgrade higher");
    return;
  }
  // Raised before tracking, so the achievement receives the new level.
  ++currentLevel;
  AchievementManager::Instance().TrackLevel(GameData::AchievementType::ReachBoosterLevel, data->ID,
                                            currentLevel);
  OnUpgraded.Invoke(data->ID);
}

void BoosterRecord::HandleBoosterTick() {
  if (remainingDurationInSeconds > 0) HandleDurationTick();
}

void BoosterRecord::HandleDurationTick() {
  --remainingDurationInSeconds;
  // A run of 30 seconds ends on its thirtieth tick, when the count goes from 1 to 0.
  if (remainingDurationInSeconds <= 0) Deactivate();
}

// A record without a row compares as ID 0.
bool BoosterRecord::operator==(const BoosterRecord& other) const {
  const int id = data ? data->ID : 0;
  const int otherId = other.data ? other.data->ID : 0;
  return Guid() == other.Guid() && id == otherId;
}

bool BoosterRuntimeDatabase::TryGetByBoosterData(const GameData::BoosterData& row,
                                                 std::shared_ptr<BoosterRecord>& record) const {
  // Overwrites the caller's pointer in either case: after a miss it is null, whatever it held
  // before.
  record = FirstWithRow(
      [](const auto& r) { return r.Data(); },
      [&row](const auto& data) { return data.ID == row.ID; },
      "There is an Booster inside the Booster runtime database that does not map to an "
      "asset.");
  return record != nullptr;
}

std::shared_ptr<BoosterRecord> BoosterRuntimeDatabase::LoadOrCreate(
    const std::shared_ptr<GameData::BoosterData>& row) {
  std::shared_ptr<BoosterRecord> record;
  // Looking up first keeps one record per row ID when the same row is asked for again.
  if (row && TryGetByBoosterData(*row, record)) return record;
  record = std::make_shared<BoosterRecord>(row);
  Add(record);
  return record;
}

}  // namespace Orlin::GameLogic
