// The persistent state of one global booster: its owned level, the game-clock time of its last
// start and the running seconds left, with its game-data row; and the set of booster records
// saved under "BoosterRDB".
//
// Running time and cooldown follow different clocks: the running seconds are counted down by the
// booster manager's one-second tick, so they stand still while the game is closed; the cooldown
// is measured on the game clock from the start, so it passes while the game is closed.
#pragma once

#include <memory>

#include "backend/gamedata/booster_data.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/date_time.h"
#include "engine/runtime/time_span.h"
#include "foundation/events/reset_event.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"

namespace Orlin::GameLogic {

class BoosterRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(BoosterRecord);

  static inline Quarn::ResetEvent<> OnActivated;
  static inline Quarn::ResetEvent<> OnDeactivated;
  // The booster's ID.
  static inline Quarn::ResetEvent<int> OnUpgraded;

  BoosterRecord() = default;
  // A new booster of the row: not owned, nothing running, available at once.
  explicit BoosterRecord(std::shared_ptr<GameData::BoosterData> row) : data(std::move(row)) {}

  const std::shared_ptr<GameData::BoosterData>& Data() const { return data; }
  void UpdateData(std::shared_ptr<GameData::BoosterData> row) { data = std::move(row); }
  int CurrentLevel() const { return currentLevel; }
  void SetCurrentLevel(int level) { currentLevel = level; }
  int RemainingDurationInSeconds() const { return remainingDurationInSeconds; }
  void SetRemainingDurationInSeconds(int seconds) { remainingDurationInSeconds = seconds; }
  engine::DateTime ActivationTime() const { return activationTime; }
  void SetActivationTime(engine::DateTime time) { activationTime = time; }
  bool IsActive() const { return remainingDurationInSeconds > 0; }

  // The level entry whose effect is in force: Levels[currentLevel - 1], the last entry for a
  // stored level beyond a shortened table; none when the booster is not owned (level 0).
  const GameData::BoosterLevels* CurrentLevelData() const;
  // The effect value of the owned level in percent; 0 when not owned.
  int CurrentValue() const;

  // The game clock minus the last start.
  engine::TimeSpan TimeSinceActivation() const;
  // The running time of the owned level (of the first level while not owned).
  int DurationInSeconds() const;
  // The cooldown of the owned level less the time since the start, within [0, cooldown].
  engine::TimeSpan RemainingCooldown() const;
  bool IsAvailable() const { return RemainingCooldown() <= engine::TimeSpan::Zero(); }

  // Starts the booster when it is owned and its cooldown is over; true when it started.
  bool Activate();
  // Ends the run: no seconds left, the manager tells its listeners and saves.
  void Deactivate();
  // Moves the start back by the cooldown left: available at once, a run keeps running.
  void ResetCooldown();
  // One level up unless at the last level ("Cannot upgrade higher").
  void LevelUp();
  // The record's own one-second countdowns (the manager's tick does this work): the first only
  // while running, the second without that guard; both deactivate on reaching 0.
  void HandleBoosterTick();
  void HandleDurationTick();

  // Equal when both GUIDs and booster IDs are equal.
  bool operator==(const BoosterRecord& other) const;

 private:
  const GameData::BoosterLevels* LevelEntry(int index) const;

  std::shared_ptr<GameData::BoosterData> data;
  int currentLevel = 0;
  engine::DateTime activationTime;
  int remainingDurationInSeconds = 0;
};

class BoosterRuntimeDatabase : public Quarn::Database::RuntimeDatabase<BoosterRecord> {
 public:
  ORLIN_REFLECT(BoosterRuntimeDatabase);

  int DataVersion() const { return dataVersion; }
  // Only raises the version.
  void SetDataVersion(int version) {
    if (version > dataVersion) dataVersion = version;
  }
  // The first record of the row's ID; records without data are logged and skipped.
  bool TryGetByBoosterData(const GameData::BoosterData& row,
                           std::shared_ptr<BoosterRecord>& record) const;
  // The record of the row's ID, or a new one added for it.
  std::shared_ptr<BoosterRecord> LoadOrCreate(const std::shared_ptr<GameData::BoosterData>& row);

 private:
  int dataVersion = -1;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::BoosterRecord)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::BoosterRuntimeDatabase)
