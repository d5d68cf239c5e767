// Keeps three daily and two weekly tasks running, drawn at random from the active rows of the
// Tasks table once the first item is placed; takes the game's progress reports, retires tasks
// when their day or week is over (on the game clock) and claims completed tasks' golden acorns
// through the backend. The records are saved under "TaskRDB".
#pragma once

#include <memory>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/event.h"
#include "engine/services/backend/backend_types.h"
#include "foundation/core/abstract_singleton.h"
#include "progression/tasks/task_record.h"
#include "world/time/i_savable.h"

namespace Orlin::GameLogic {

class TaskManager : public Quarn::AbstractSingleton<TaskManager>, public ISavable {
 public:
  static constexpr const char* kRecordKey = "TaskRDB";
  using TaskType = GameData::TaskEnum::TaskType;
  using TaskTimeType = GameData::TaskEnum::TaskTimeType;
  using Records = std::vector<std::shared_ptr<TaskRecord>>;

  // The task's ID: after every progress report to a running task, a completion and a claim.
  engine::Event<int> OnTaskInformationChanged;
  // The IDs of the tasks retired together.
  engine::Event<const std::vector<int>&> OnTasksExpired;
  engine::Event<int> OnTaskRewardClaimed;

  ~TaskManager() override;

  // Loads the records, applies a new table version, retires expired tasks, draws missing ones
  // and joins the one-second tick and the first-item unlock. Once until Shutdown.
  void Initialize();
  void Shutdown();
  bool IsInitialized() const { return isInitialized; }

  // The progress report of the whole game: every running task of the type counts the amount.
  void ProgressTask(TaskType type, double amount);
  // Claims the reward on the backend. The claim shows at once and is taken back when the server
  // refuses it or the call fails, so the task stays claimable.
  void ClaimReward(const std::shared_ptr<TaskRecord>& record);
  // The same for a completed task not yet claimed (a claim in flight counts as claimed).
  void TryClaimReward(const std::shared_ptr<TaskRecord>& record);

  Records GetAllRunningTasks() const;
  // The same into `into` (emptied first), for the per-second check that reuses its vector.
  void GetAllRunningTasks(Records& into) const;
  Records GetAllRunningTasksOfTimeType(TaskTimeType type) const;
  Records GetRunningDailyTasks() const { return GetAllRunningTasksOfTimeType(TaskTimeType::Daily); }
  Records GetRunningWeeklyTasks() const {
    return GetAllRunningTasksOfTimeType(TaskTimeType::Weekly);
  }
  Records GetAllRunningTasksOfType(TaskType type) const;
  Records GetAllNotRunningAndActiveTasksOfTimeType(TaskTimeType type) const;
  std::shared_ptr<TaskRecord> GetRecordWithTaskId(int id) const;
  const std::shared_ptr<TaskRuntimeDatabase>& TaskRDB() const { return taskRDB; }

  // A record that reached its target: its badge, then OnTaskInformationChanged.
  void HandleTaskCompletion(const TaskRecord& record);
  // The one-second tick: retires tasks whose period is over and draws their successors.
  void TryDeactivateExpiredTasks();
  void ActivateTasksOfTimeType(TaskTimeType type);

  // ISavable: the records under "TaskRDB", for the next commit of the store.
  void Save() override;

  int desiredActiveDailyTaskAmount = 3;
  int desiredActiveWeeklyTaskAmount = 2;

 private:
  friend class Quarn::AbstractSingleton<TaskManager>;
  TaskManager() = default;
  void OnCreated() override;
  void UpdateTaskDataIfNeeded();
  void ActivateDailyTasks() { ActivateTasksOfTimeType(TaskTimeType::Daily); }
  void ActivateWeeklyTasks() { ActivateTasksOfTimeType(TaskTimeType::Weekly); }
  // A granted claim: the records and the released badge written and committed at once.
  void SaveClaim();
  void ClaimTaskResult(const std::shared_ptr<TaskRecord>& record,
                       const engine::services::FunctionResult& outcome);
  void OnClaimTaskError(const std::shared_ptr<TaskRecord>& record,
                        const engine::services::BackendError& error);

  bool isInitialized = false;
  std::shared_ptr<TaskRuntimeDatabase> taskRDB = std::make_shared<TaskRuntimeDatabase>();
  // Claims sent and not answered yet (a second tap sends nothing).
  std::vector<int> claimsInFlight;
  std::shared_ptr<const bool> lifetime = std::make_shared<const bool>(true);
};

}  // namespace Orlin::GameLogic
