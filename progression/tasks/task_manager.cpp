/*
 * Runs the daily and weekly tasks from activation through progress and completion to the claimed
 * reward and retirement. Loading brings the saved records in line with the game data, then expired
 * tasks retire and free places are filled at random; the clock's interval timer and the unlocking
 * of features repeat parts of this later. A claim is marked locally, sent to the backend, and then
 * kept or undone according to the answer. Badges go through NotifierManager, and events tell
 * listeners which task ids changed.
 */
#include "progression/tasks/task_manager.h"

#include <algorithm>

#include "backend/gamedata/config_data.h"
#include "backend/gamedata/game_random.h"
#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "backend/modules/ports/service_ports.h"
#include "engine/core/log.h"
#include "engine/core/scratch_buffer.h"
#include "foundation/jobs/time_tracker.h"
#include "foundation/serialization/stash_manager.h"
#include "progression/claim_results.h"
#include "progression/locker/feature_locker_manager.h"
#include "progression/notifiers/notifier_manager.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic {

// Shutdown drops only the timer subscription, so the unlock subscriptions are removed here, where
// this object is about to vanish.
TaskManager::~TaskManager() {
  Shutdown();
  if (FeatureLockerManager::Exists()) {
    auto& unlocked = FeatureLockerManager::Instance().OnItemPlacedFeaturesUnlocked;
    unlocked.Remove(this, &TaskManager::ActivateDailyTasks);
    unlocked.Remove(this, &TaskManager::ActivateWeeklyTasks);
  }
  if (OrlinTimeManager::Exists()) OrlinTimeManager::Instance().RemoveSavable(this);
}

void TaskManager::OnCreated() {
  Initialize();
  OrlinTimeManager::Instance().AddSavable(this);
}

void TaskManager::Initialize() {
  if (isInitialized) return;
  Quarn::TimeTracker* tracker =
      OrlinTimeManager::Exists() ? OrlinTimeManager::Instance().GlobalTimeTracker() : nullptr;
  // Tasks run on the game clock: before it runs, a later call starts them.
  if (!tracker) return;
  isInitialized = true;
  taskRDB = Quarn::StashManager::GetObject(kRecordKey, std::make_shared<TaskRuntimeDatabase>());
  if (!taskRDB) taskRDB = std::make_shared<TaskRuntimeDatabase>();
  // The order matters: records first take the current settings, then expired tasks give up their
  // places, then the places are filled. The two activation calls are still needed when nothing
  // expired, as on a first start with no running tasks.
  UpdateTaskDataIfNeeded();
  TryDeactivateExpiredTasks();
  ActivateDailyTasks();
  ActivateWeeklyTasks();
  tracker->OnTimerInterval.Add(this, &TaskManager::TryDeactivateExpiredTasks);
  auto& unlocked = FeatureLockerManager::Instance().OnItemPlacedFeaturesUnlocked;
  // Shutdown leaves these two subscriptions in place, so a second Initialize would double them
  // without the removal.
  unlocked.Remove(this, &TaskManager::ActivateDailyTasks);
  unlocked.Remove(this, &TaskManager::ActivateWeeklyTasks);
  unlocked.Add(this, &TaskManager::ActivateDailyTasks);
  unlocked.Add(this, &TaskManager::ActivateWeeklyTasks);
}

void TaskManager::Shutdown() {
  if (!isInitialized) return;
  isInitialized = false;
  if (!OrlinTimeManager::Exists()) return;
  if (auto* tracker = OrlinTimeManager::Instance().GlobalTimeTracker())
    tracker->OnTimerInterval.Remove(this, &TaskManager::TryDeactivateExpiredTasks);
}

// Merges the game data's task rows into the saved records, but only when their version differs
// from the one stored with the records. Without game data it does nothing, and the saved records
// serve as they are.
void TaskManager::UpdateTaskDataIfNeeded() {
  GameData::IGameDataModule* gameData = CurrentGameData();
  if (!gameData || !gameData->Config() || !gameData->Config()->JsonVersions) return;
  const int version = gameData->Config()->JsonVersions->TasksVersion;
  if (version == taskRDB->DataVersion()) return;
  taskRDB->SetDataVersion(version);
  for (const auto& row : gameData->TaskDatas()) {
    if (!row) continue;
    std::shared_ptr<TaskRecord> record;
    const bool exists = taskRDB->TryGetByTaskData(*row, record);
    // An inactive row removes its record, whatever its progress; an active one updates the
    // existing record or adds a new one.
    if (!row->Active) {
      if (exists) taskRDB->Remove(record);
    } else if (exists) {
      record->UpdateSettings(row);
    } else {
      taskRDB->Add(std::make_shared<TaskRecord>(row));
    }
  }
  Save();
}

// Fills the free places of one time type. With three wanted and one running, two are missing and
// two candidates are started. Nothing starts until the ITEM_PLACED feature is unlocked, and that
// event calls in again.
void TaskManager::ActivateTasksOfTimeType(TaskTimeType type) {
  if (!FeatureLockerManager::Instance().IsFeatureUnlocked(FeatureLockType::ITEM_PLACED)) return;
  const int wanted =
      type == TaskTimeType::Daily ? desiredActiveDailyTaskAmount : desiredActiveWeeklyTaskAmount;
  const int missing = wanted - static_cast<int>(GetAllRunningTasksOfTimeType(type).size());
  Records candidates = GetAllNotRunningAndActiveTasksOfTimeType(type);
  if (candidates.empty() || missing <= 0) return;
  // The tasks started together share one start time, taken from the clock for this time type.
  const engine::DateTime start = OrlinTimeManager::Instance().GetStartTime(type);
  for (int i = 0; i < missing; ++i) {
    if (candidates.empty()) {
      engine::Debug::LogError("There are no more inactive tasks, but we try to create more");
      break;
    }
    const int pick = GameData::GameRandom::Range(0, static_cast<int>(candidates.size()) - 1);
    const auto record = candidates[static_cast<std::size_t>(pick)];
    // Taking the pick out of the candidates keeps it from being started twice.
    candidates.erase(candidates.begin() + pick);
    record->Activate(start);
  }
  // Daily and weekly tasks share this one badge id; registering it again while it exists changes
  // nothing.
  NotifierManager::Instance().RegisterNotifier(
      TaskNotifier::kClass, NotifierManager::GENERIC_NEW_TASK_NOTIFIER_ID,
      NotifierManager::AnimalType::None, NotifierManager::kAnyItemType);
}

// Works on its own list of matching records, so a task that stops running on the way does not
// disturb the loop.
void TaskManager::ProgressTask(TaskType type, double amount) {
  for (const auto& record : GetAllRunningTasksOfType(type)) {
    record->HandleProgress(amount);
    if (record->Data()) OnTaskInformationChanged.Invoke(record->Data()->ID);
  }
}

// The badge's target is the task id as text, for example "12"; ClaimTaskResult must build the same
// text to release it.
void TaskManager::HandleTaskCompletion(const TaskRecord& record) {
  if (!record.Data()) return;
  NotifierManager::Instance().RegisterNotifier(
      TaskNotifier::kClass, std::to_string(record.Data()->ID), NotifierManager::AnimalType::None,
      NotifierManager::kAnyItemType);
  OnTaskInformationChanged.Invoke(record.Data()->ID);
}

// Retires running tasks whose time is over. The ids are collected first, and the places are
// refilled before OnTasksExpired, so listeners already see the new tasks.
void TaskManager::TryDeactivateExpiredTasks() {
  const OrlinTimeManager& clock = OrlinTimeManager::Instance();
  std::vector<int> retired;
  engine::ScratchLease<Records> running;  // every second: the thread's vector, reused
  GetAllRunningTasks(*running);
  for (const auto& record : *running) {
    if (!record->Data()) continue;
    const TaskTimeType type = record->Data()->TimeType;
    // A finished task with an unclaimed reward stays, however old, so that the player can still
    // claim it.
    if (record->IsCompleted() && !record->IsRewardClaimed()) continue;
    if (!clock.CheckHasTaskExpired(record->StartTime(), type)) continue;
    // A claimed task needs both times to be over: its own period and the one counted from the
    // claim. An old task claimed just now therefore stays for the moment.
    if (record->IsRewardClaimed() &&
        !clock.CheckHasClaimTimeExpired(record->RewardClaimTime(), type))
      continue;
    retired.push_back(record->Data()->ID);
    record->Deactivate();
  }
  // The usual case for a check that runs this often: no refill and no event.
  if (retired.empty()) return;
  ActivateDailyTasks();
  ActivateWeeklyTasks();
  OnTasksExpired.Invoke(retired);
}

void TaskManager::TryClaimReward(const std::shared_ptr<TaskRecord>& record) {
  if (record && record->IsCompleted() && !record->IsRewardClaimed()) ClaimReward(record);
}

void TaskManager::ClaimReward(const std::shared_ptr<TaskRecord>& record) {
  if (!record || !record->Data()) return;
  const int id = record->Data()->ID;
  // One request per task at a time. The id stays listed until either callback removes it.
  if (std::find(claimsInFlight.begin(), claimsInFlight.end(), id) != claimsInFlight.end()) return;
  auto* hub = Backend::BackendManager::Instance();
  if (!hub) return;
  claimsInFlight.push_back(id);
  // Marked before the answer arrives, so every refusal or error has to take it back with
  // UndoRewardClaiming, apart from "already claimed".
  record->HandleRewardClaiming();
  // The callbacks hold a raw this, hence the tie to lifetime; the record is captured as a shared
  // pointer and stays alive by itself.
  hub->User().ClaimTaskReward(
      id,
      Backend::WhileAlive(lifetime,
                          [this, record](const engine::services::FunctionResult& outcome) {
                            ClaimTaskResult(record, outcome);
                          }),
      Backend::WhileAlive(lifetime, [this, record](const engine::services::BackendError& error) {
        OnClaimTaskError(record, error);
      }));
}

void TaskManager::ClaimTaskResult(const std::shared_ptr<TaskRecord>& record,
                                  const engine::services::FunctionResult& outcome) {
  // Comes before any of the returns below, otherwise a refused claim could not be tried again.
  std::erase(claimsInFlight, record->Data() ? record->Data()->ID : 0);
  const nlohmann::json result = outcome.result.value_or(nlohmann::json::object());
  if (result.is_object() && result.contains("error")) {
    engine::Debug::Log("Error: " + result["error"].dump());
    // The server grants a task once per period: "already claimed" means a grant this device
    // lost (a kill before its save), so the claim stands; any other refusal is taken back.
    if (result["error"] == "already claimed") {
      NotifierManager::Instance().ReleaseNotifier(TaskNotifier::kClass,
                                                  std::to_string(record->Data()->ID));
      SaveClaim();
    } else {
      record->UndoRewardClaiming();
    }
    return;
  }
  const int hcDiff = ResultNumber(result, "hcDiff");
  const int taskId = ResultNumber(result, "taskId");
  // A grant of zero counts as a failure even without an "error" field, and the claim is undone.
  if (hcDiff == 0) {
    engine::Debug::LogError("Error: " + (outcome.error ? outcome.error->message : std::string()));
    record->UndoRewardClaiming();
    return;
  }
  auto& acorns = Backend::BackendManager::Instance()->Player().HardCurrency();
  acorns.SetCurrent(acorns.Current() + hcDiff);
  // From here on the id comes from the server's result, not from the record.
  NotifierManager::Instance().ReleaseNotifier(TaskNotifier::kClass, std::to_string(taskId));
  // A granted claim is kept at once: a kill before the next autosave must not offer it again.
  SaveClaim();
  // Raised after currency, badge and save are settled, so listeners read the final state.
  OnTaskInformationChanged.Invoke(taskId);
  OnTaskRewardClaimed.Invoke(taskId);
}

// The request itself failed: frees the id and undoes the mark, so the player can claim again.
void TaskManager::OnClaimTaskError(const std::shared_ptr<TaskRecord>& record,
                                   const engine::services::BackendError& error) {
  std::erase(claimsInFlight, record->Data() ? record->Data()->ID : 0);
  engine::Debug::LogError("Got error on claim task reward");
  engine::Debug::LogError(error.Report());
  record->UndoRewardClaiming();
}

TaskManager::Records TaskManager::GetAllRunningTasks() const {
  Records running;
  GetAllRunningTasks(running);
  return running;
}

// Clears the given vector first, so a reused one brings no old records along.
void TaskManager::GetAllRunningTasks(Records& into) const {
  into.clear();
  taskRDB->FindAll(into, [](const std::shared_ptr<TaskRecord>& r) { return r->IsRunning(); });
}

TaskManager::Records TaskManager::GetAllRunningTasksOfTimeType(TaskTimeType type) const {
  return taskRDB->FindAll([type](const std::shared_ptr<TaskRecord>& r) {
    return r->IsRunning() && r->Data() && r->Data()->TimeType == type;
  });
}

TaskManager::Records TaskManager::GetAllRunningTasksOfType(TaskType type) const {
  return taskRDB->FindAll([type](const std::shared_ptr<TaskRecord>& r) {
    return r->IsRunning() && r->Data() && r->Data()->Type == type;
  });
}

// The candidates for activation: idle records whose row is still active in the game data.
TaskManager::Records TaskManager::GetAllNotRunningAndActiveTasksOfTimeType(
    TaskTimeType type) const {
  return taskRDB->FindAll([type](const std::shared_ptr<TaskRecord>& r) {
    return !r->IsRunning() && r->Data() && r->Data()->Active && r->Data()->TimeType == type;
  });
}

std::shared_ptr<TaskRecord> TaskManager::GetRecordWithTaskId(int id) const {
  return taskRDB->FindFirst(
      [id](const std::shared_ptr<TaskRecord>& r) { return r->Data() && r->Data()->ID == id; });
}

// The badges go into the store first, so that the commit of the claim also carries the released
// badge.
void TaskManager::SaveClaim() {
  NotifierManager::Instance().Save();
  SaveAndCommit(*this);
}

void TaskManager::Save() {
  Quarn::StashManager::SetObject(kRecordKey, taskRDB);
}

}  // namespace Orlin::GameLogic
