// One task's persistent state: its game-data row, progress toward the target fixed at
// activation, the period start, completion and claim; and the set of task records saved under
// "TaskRDB".
#pragma once

#include <memory>

#include "backend/gamedata/progression_data.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/date_time.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"

namespace Orlin::GameLogic {

class TaskRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(TaskRecord);

  TaskRecord() = default;
  // A new idle task of the row: not running, all counts 0.
  explicit TaskRecord(std::shared_ptr<GameData::TaskData> row) : data(std::move(row)) {}

  const std::shared_ptr<GameData::TaskData>& Data() const { return data; }
  double Progress() const { return progress; }
  // Stores the value; the first time it reaches the target the task completes (its badge and
  // event through the manager).
  void SetProgress(double value);
  double NeededAmount() const { return neededAmount; }
  engine::DateTime StartTime() const { return startTime; }
  bool IsCompleted() const { return isCompleted; }
  bool IsRewardClaimed() const { return isRewardClaimed; }
  engine::DateTime RewardClaimTime() const { return rewardClaimTime; }
  bool IsRunning() const { return isRunning; }

  // Starts the task for the period beginning at `start`: flags cleared, target fixed (for
  // CollectEP a percentage of the next tree step's price), progress 0.
  void Activate(engine::DateTime start);
  // Adds the amount while the first-item lock is open.
  void HandleProgress(double amount);
  // Marks the claim at the game clock's time.
  void HandleRewardClaiming();
  // Takes a refused claim back: claimable again.
  void UndoRewardClaiming();
  void Deactivate() { isRunning = false; }
  void UpdateSettings(std::shared_ptr<GameData::TaskData> row) { data = std::move(row); }

  // Equal when both GUIDs and task IDs are equal.
  bool operator==(const TaskRecord& other) const;

 private:
  std::shared_ptr<GameData::TaskData> data;
  double progress = 0;
  double neededAmount = 0;
  engine::DateTime startTime;
  bool isCompleted = false;
  bool isRewardClaimed = false;
  engine::DateTime rewardClaimTime;
  bool isRunning = false;
};

class TaskRuntimeDatabase : public Quarn::Database::RuntimeDatabase<TaskRecord> {
 public:
  ORLIN_REFLECT(TaskRuntimeDatabase);

  int DataVersion() const { return dataVersion; }
  // Only raises the version.
  void SetDataVersion(int version) {
    if (version > dataVersion) dataVersion = version;
  }
  // The record of the row's ID; records without a row are logged and skipped.
  bool TryGetByTaskData(const GameData::TaskData& row, std::shared_ptr<TaskRecord>& record) const;
  // The record of the row's ID, or a new idle one added for it.
  std::shared_ptr<TaskRecord> LoadOrCreate(const std::shared_ptr<GameData::TaskData>& row);

 private:
  int dataVersion = -1;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::TaskRecord)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::TaskRuntimeDatabase)
