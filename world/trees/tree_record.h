// The persistent state of one tree: its level, its water, the sockets unlocked on it and a timed
// upgrade that may be running, with its game-data row (every rule of the tree is read from it);
// and the set of tree records saved under "TreeRDB".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/tree_data.h"
#include "engine/core/event.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/date_time.h"
#include "foundation/events/reset_event.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"
#include "world/trees/socket_record.h"

namespace Orlin::GameData {
class IGameDataModule;
}

namespace Orlin::GameLogic {

class TreeRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(TreeRecord);

  // The new level.
  static inline Quarn::ResetEvent<int> OnTreeLevelUpgraded;
  // True when water was added, false when it went down or was capped.
  static inline Quarn::ResetEvent<bool> OnTreeWaterLevelChanged;
  // The ready time of the upgrade just started.
  static inline Quarn::ResetEvent<engine::DateTime> OnUpgradeStarted;
  // The record and the whole seconds left (negative once ready).
  static inline Quarn::ResetEvent<TreeRecord*, int> OnUpgradeTick;

  TreeRecord() = default;
  // A new tree of the row at level 0, last watered now on the game clock.
  explicit TreeRecord(std::shared_ptr<GameData::TreeData> row);

  const std::shared_ptr<GameData::TreeData>& Settings() const { return settings; }
  void SetSettings(std::shared_ptr<GameData::TreeData> row) { settings = std::move(row); }
  int TreeLevel() const { return treeLevel; }
  void SetTreeLevel(int level) { treeLevel = level; }
  const std::shared_ptr<SocketRuntimeDatabase>& Sockets() const { return sockets; }
  double WaterLevel() const { return waterLevel; }
  void SetWaterLevel(double level) { waterLevel = level; }
  engine::DateTime LastTimeWaterAdded() const { return lastTimeWaterAdded; }
  void SetLastTimeWaterAdded(engine::DateTime time) { lastTimeWaterAdded = time; }
  bool UpgradeInProgress() const { return upgradeInProgress; }
  void SetUpgradeInProgress(bool running) { upgradeInProgress = running; }
  // The ready time of the running upgrade, in UTC on the game clock.
  engine::DateTime UpgradeReadyTime() const { return upgradeReadyTime; }
  // Stores the ready time, then raises OnUpgradeStarted.
  void SetUpgradeReadyTime(engine::DateTime time);

  // The step in force at this tree's level: the last whose Level does not exceed it, else the
  // first; null for a row without steps.
  const GameData::UpdateSteps* GetCurrentTreeData() const;
  // The first step above this tree's level; null at the top.
  const GameData::UpdateSteps* GetNextTreeData() const;
  // Moves to the next step's level and raises OnTreeLevelUpgraded; at the top logs "Cannot
  // upgrade higher" and changes nothing.
  void LevelUp();
  // The socket rows of the steps up to this tree's level, in step order; "Empty" and unknown
  // names give empty entries.
  std::vector<std::shared_ptr<GameData::SocketData>> GetUnlockedSockets(
      const GameData::IGameDataModule& gameData) const;
  // Adds the socket unless one with its GUID is held; whether it was added.
  bool AddSocket(const std::shared_ptr<SocketRecord>& socket);

  // Water is kept between 0 and the current step's capacity, whatever the amount's sign.
  void AddWater(double amount);
  void DrainWater(double amount);

  // The catch-up after time away (from the player's offline start on the game clock).
  void CheckOfflineWaterLevel();
  void CheckSpawnItemsOfflineCapacity();
  // While an upgrade runs: raises OnUpgradeTick with the seconds left on the game clock.
  void HandleUpgradeTick();

  // Why this record, as read from storage, cannot be used (a level that is not one of its row's
  // steps, water that is not a number, infinite or negative); empty when it can.
  std::string StoredValueProblem() const;

  // Equal when both have the same GUID and rows with the same ID.
  bool operator==(const TreeRecord& other) const;

 private:
  double Capacity() const;
  // Seconds since the player went away, on the game clock.
  static double SecondsAway();

  std::shared_ptr<GameData::TreeData> settings;
  int treeLevel = 0;
  double waterLevel = 0;
  engine::DateTime lastTimeWaterAdded;
  std::shared_ptr<SocketRuntimeDatabase> sockets = std::make_shared<SocketRuntimeDatabase>();
  bool upgradeInProgress = false;
  engine::DateTime upgradeReadyTime;
};

class TreeRuntimeDatabase : public Quarn::Database::RuntimeDatabase<TreeRecord> {
 public:
  ORLIN_REFLECT(TreeRuntimeDatabase);

  // The first tree record's StoredValueProblem, naming the record; empty when all are sound.
  std::string StoredValueProblem() const;

  int DataVersion() const { return dataVersion; }
  // Only ever raises the stored version.
  void SetDataVersion(int version) {
    if (version > dataVersion) dataVersion = version;
  }

 private:
  int dataVersion = -1;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::TreeRecord)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::TreeRuntimeDatabase)
