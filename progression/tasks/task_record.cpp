/*
 * Moves a task record through its period and finds records by the ID of their game-data row.
 * Activation fixes the target and resets the progress; later reports pass the first-item lock and
 * add up in SetProgress, which detects completion and hands it to TaskManager. Claiming and taking
 * a claim back touch just the claim flag and time, so progress and completion outlive a refused
 * claim.
 */
#include "progression/tasks/task_record.h"

#include "engine/core/log.h"
#include "progression/locker/feature_locker_manager.h"
#include "progression/tasks/task_manager.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_manager.h"

ORLIN_CLASS(Orlin::GameLogic::TaskRecord, "Orlin.GameLogic.Tasks.TaskRecord")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::TaskRuntimeDatabase,
                  Quarn::Database::RuntimeDatabase<Orlin::GameLogic::TaskRecord>,
                  "Orlin.GameLogic.Tasks.TaskRuntimeDatabase")

namespace Orlin::GameLogic {

using GameData::TaskEnum;

void TaskRecord::Reflect(engine::ClassBuilder<TaskRecord>& b) {
  ORLIN_PRIVATE_FIELDS(b, data, progress, neededAmount, startTime, isCompleted, isRewardClaimed,
                       rewardClaimTime, isRunning)
}

void TaskRuntimeDatabase::Reflect(engine::ClassBuilder<TaskRuntimeDatabase>& b) {
  ORLIN_PRIVATE_FIELDS(b, dataVersion)
}

void TaskRecord::SetProgress(double value) {
  progress = value;
  // Progress past the target is still stored, but completion is handled once per activation. The
  // flag is set before the manager is called, so a nested report cannot complete the task again.
  if (isCompleted || progress < neededAmount) return;
  isCompleted = true;
  TaskManager::Instance().HandleTaskCompletion(*this);
}

void TaskRecord::Activate(engine::DateTime start) {
  isCompleted = false;
  isRewardClaimed = false;
  neededAmount = data ? data->Amount : 0;
  if (data && data->Type == TaskEnum::TaskType::CollectEP) {
    const auto& tree = TreeManager::Instance().CurrentTree();
    const GameData::UpdateSteps* step = tree ? tree->GetNextTreeData() : nullptr;
    if (!step && tree) step = tree->GetCurrentTreeData();
    // With a step price of 2000 and an Amount of 50 the target is 1000. When there is no next
    // step, the current step's price serves instead.
    neededAmount = (step ? step->PointsRequired : 0) * data->Amount / 100.0;
  }
  // Set before SetProgress because a target of 0 is reached right there, and the manager then gets
  // a record already running in the new period.
  startTime = start;
  isRunning = true;
  SetProgress(0);
}

void TaskRecord::HandleProgress(double amount) {
  // Amounts reported while the lock is closed are dropped, not kept for later.
  if (!FeatureLockerManager::Instance().IsFeatureUnlocked(FeatureLockType::ITEM_PLACED)) return;
  SetProgress(progress + amount);
}

void TaskRecord::HandleRewardClaiming() {
  isRewardClaimed = true;
  rewardClaimTime = OrlinTimeManager::Instance().CurrentTime();
}

void TaskRecord::UndoRewardClaiming() {
  isRewardClaimed = false;
  rewardClaimTime = engine::DateTime();
}

bool TaskRecord::operator==(const TaskRecord& other) const {
  const int id = data ? data->ID : 0;
  const int otherId = other.data ? other.data->ID : 0;
  return Guid() == other.Guid() && id == otherId;
}

bool TaskRuntimeDatabase::TryGetByTaskData(const GameData::TaskData& row,
                                           std::shared_ptr<TaskRecord>& record) const {
  record = FirstWithRow(
      [](const auto& r) { return r.Data(); },
      [&row](const auto& data) { return data.ID == row.ID; },
      "There is a Task inside the Task runtime database that does not map to an asset.");
  return record != nullptr;
}

std::shared_ptr<TaskRecord> TaskRuntimeDatabase::LoadOrCreate(
    const std::shared_ptr<GameData::TaskData>& row) {
  std::shared_ptr<TaskRecord> record;
  if (row && TryGetByTaskData(*row, record)) return record;
  record = std::make_shared<TaskRecord>(row);
  Add(record);
  return record;
}

}  // namespace Orlin::GameLogic
