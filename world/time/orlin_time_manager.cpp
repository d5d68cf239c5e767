#include "world/time/orlin_time_manager.h"

#include <algorithm>
#include <utility>

#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "foundation/jobs/main_thread_dispatcher.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/jobs/time_tracker.h"
#include "foundation/serialization/stash_manager.h"
#include "progression/progression_seams.h"
#include "world/boosters/booster_manager.h"
#include "world/managers/progress_managers.h"

namespace Orlin::GameLogic {

using TaskTimeType = GameData::TaskEnum::TaskTimeType;

namespace {

// While the autosave routine runs a savable's Save(), the flush that savable queues is held back:
// the routine queues one flush after its last savable, so a save of every record set is one
// settings-store commit rather than one per set. Main thread only, like the savables.
bool holdFlushes = false;
bool flushHeld = false;

struct FlushHold {
  FlushHold() { holdFlushes = true; }
  ~FlushHold() { holdFlushes = false; }
  FlushHold(const FlushHold&) = delete;
  FlushHold& operator=(const FlushHold&) = delete;
};

void DispatchSettingsFlush() {
  // The outcome of the flush is not awaited by anyone: a failed save is logged by the store.
  (void)Quarn::MainThreadDispatcher::Execute([] { Quarn::StashManager::Save(); });
}

// Queues the flush held back by an autosave that ended or was cut short.
void ReleaseHeldFlush() {
  if (!flushHeld) return;
  flushHeld = false;
  DispatchSettingsFlush();
}

}  // namespace

void QueueSettingsFlush() {
  if (holdFlushes) {
    flushHeld = true;
    return;
  }
  DispatchSettingsFlush();
}

OrlinTimeManager::OrlinTimeManager() = default;

OrlinTimeManager::~OrlinTimeManager() {
  if (savingRoutine) savingRoutine->KillTasklet();
  ReleaseHeldFlush();
}

void OrlinTimeManager::OnCreated() {
  AddSavable(this);
}

void OrlinTimeManager::AddSavable(ISavable* savable) {
  if (savable == nullptr) return;
  if (std::find(savableInstances.begin(), savableInstances.end(), savable) !=
      savableInstances.end())
    return;
  savableInstances.push_back(savable);
}

void OrlinTimeManager::RemoveSavable(ISavable* savable) {
  std::erase(savableInstances, savable);
}

void OrlinTimeManager::Initialize(std::function<void()> onCompleted) {
  savingRoutine.reset();
  ReleaseHeldFlush();
  std::weak_ptr<const bool> alive = alive_;
  Backend::BackendManager::GetTime(
      [this, alive,
       onCompleted = std::move(onCompleted)](const engine::services::ServerTimeResult& result) {
        if (alive.expired()) return;
        serverTimeOnCreation = engine::DateTime(result.utcTicks);
        if (globalTimeTracker) {
          globalTimeTracker->OnTimerInterval.Remove(this, &OrlinTimeManager::TimeTick);
        } else {
          globalTimeTracker = std::make_unique<Quarn::TimeTracker>(CurrentTime(), 1);
        }
        globalTimeTracker->OnTimerInterval.Add(this, &OrlinTimeManager::TimeTick);
        globalTimers = Quarn::StashManager::GetObject(kGlobalTimersKey, std::vector<GlobalTimer>{});
        isInitialized = true;
        if (onCompleted) onCompleted();
      },
      [](const engine::services::BackendError&) {
        engine::Debug::LogError("Couldn't retrieve time from server!");
      });
}

void OrlinTimeManager::Shutdown() {
  if (!isInitialized) return;
  globalTimeTracker->OnTimerInterval.Remove(this, &OrlinTimeManager::TimeTick);
  globalTimeTracker->Dispose();
  globalTimeTracker.reset();
  Save();
  isInitialized = false;
}

engine::DateTime OrlinTimeManager::CurrentTime() const {
  return serverTimeOnCreation + engine::TimeSpan::FromSeconds(engine::Time::RealtimeSinceStartup());
}

engine::DateTime OrlinTimeManager::FirstDateTimeOfToday() const {
  return CurrentTime().Date();
}

engine::DateTime OrlinTimeManager::LastDateTimeOfToday() const {
  return FirstDateTimeOfToday().AddDays(1);
}

engine::DateTime OrlinTimeManager::FirstDateTimeOfWeek() const {
  const engine::DateTime now = CurrentTime();
  const int dayOfWeek = static_cast<int>(now.DayOfWeek());  // Sunday 0 ... Saturday 6
  return now.AddDays(-((dayOfWeek + 6) % 7)).Date();
}

engine::DateTime OrlinTimeManager::LastDateTimeOfWeek() const {
  return FirstDateTimeOfWeek().AddDays(7);
}

bool OrlinTimeManager::IsTimeFromToday(engine::DateTime time) const {
  const engine::DateTime first = FirstDateTimeOfToday();
  return time >= first && time < first.AddDays(1);
}

bool OrlinTimeManager::IsTimeFromThisWeek(engine::DateTime time) const {
  const engine::DateTime first = FirstDateTimeOfWeek();
  return time >= first && time < first.AddDays(7);
}

engine::DateTime OrlinTimeManager::CalculateEndTime(engine::DateTime start, TaskTimeType type) {
  return start.AddDays(type == TaskTimeType::Daily ? 1 : 7);
}

engine::TimeSpan OrlinTimeManager::GetRemainingTimeForTask(engine::DateTime start,
                                                           TaskTimeType type) const {
  return CalculateEndTime(start, type) - CurrentTime();
}

bool OrlinTimeManager::CheckHasTaskExpired(engine::DateTime start, TaskTimeType type) const {
  return CurrentTime() > CalculateEndTime(start, type);
}

engine::DateTime OrlinTimeManager::GetStartTime(TaskTimeType type) const {
  return type == TaskTimeType::Weekly ? FirstDateTimeOfWeek() : FirstDateTimeOfToday();
}

bool OrlinTimeManager::CheckHasClaimTimeExpired(engine::DateTime claimTime,
                                                TaskTimeType type) const {
  return type == TaskTimeType::Daily ? !IsTimeFromToday(claimTime) : !IsTimeFromThisWeek(claimTime);
}

void OrlinTimeManager::TryAddNewGlobalTimer(GlobalTimerType type, std::string id,
                                            engine::DateTime finishTime) {
  if (HasTimerWithId(id)) return;
  globalTimers.emplace_back(type, std::move(id), finishTime);
}

bool OrlinTimeManager::HasTimerWithId(std::string_view id) const {
  return std::any_of(globalTimers.begin(), globalTimers.end(),
                     [id](const GlobalTimer& t) { return t.Id() == id; });
}

void OrlinTimeManager::TimeTick() {
  const engine::DateTime now = CurrentTime();
  for (std::size_t i = globalTimers.size(); i-- > 0;) {
    if (!(globalTimers[i].FinishTime() < now)) continue;
    const GlobalTimer due = globalTimers[i];
    HandleTimer(due);
    // The handler may have changed the list; remove the timer by its id.
    const auto it = std::find_if(globalTimers.begin(), globalTimers.end(),
                                 [&](const GlobalTimer& t) { return t.Id() == due.Id(); });
    if (it != globalTimers.end()) globalTimers.erase(it);
    if (i > globalTimers.size()) i = globalTimers.size();
  }
  const int before = autosaveCounter--;
  if (before <= 1) SaveEverything(false);
}

void OrlinTimeManager::HandleTimer(const GlobalTimer& timer) {
  if (timer.TimerType() != GlobalTimerType::FreeOffer) return;
  NotifierManager::Instance().RegisterNotifier("FreeOfferNotifier", timer.Id(),
                                               GameData::AnimalEnum::AnimalType::None, -1);
}

void OrlinTimeManager::SaveEverything(bool instant) {
  autosaveCounter = AUTOSAVE_INTERVAL;
  instantSave = instant;
  if (savingRoutine) {
    savingRoutine->KillTasklet();
    savingRoutine.reset();
  }
  // What a cut-short autosave already wrote still reaches the disk.
  ReleaseHeldFlush();
  if (instant) {
    // Everything is written in this call and reaches the disk before it returns.
    for (ISavable* savable : std::vector<ISavable*>(savableInstances)) savable->Save();
    if (!Quarn::StashManager::Save())
      engine::Debug::LogError("OrlinTimeManager: the instant save did not reach the disk");
    return;
  }
  savingRoutine = Quarn::Tasklet::Create(SaveRoutine());
}

bool OrlinTimeManager::IsSaving() const {
  return savingRoutine && savingRoutine->IsRunning();
}

engine::Routine OrlinTimeManager::SaveRoutine() {
  // A copy: a savable created during the save joins the next one.
  const std::vector<ISavable*> savables = savableInstances;
  for (std::size_t i = 0; i < savables.size(); ++i) {
    {
      const FlushHold hold;
      savables[i]->Save();
    }
    if (!instantSave && i + 1 < savables.size()) co_await engine::WaitForEndOfFrame{};
  }
  ReleaseHeldFlush();
}

void OrlinTimeManager::Save() {
  Quarn::StashManager::SetObject(kGlobalTimersKey, globalTimers);
  QueueSettingsFlush();
}

void OrlinTimeManager::ResetAllRDBs() {
  BoosterManager::Instance().BoosterRDB()->Clear();
  AnimalManager::Instance().AnimalRDB()->Clear();
  ItemManager::Instance().ItemRDB()->Clear();
  if (const auto& trees = TreeManager::Instance().TreeRDB()) trees->Clear();
  NotifierManager::Instance().ClearRecords();
  TaskManager::Instance().TaskRDB()->Clear();
  AchievementManager::Instance().AchievementRDB()->Clear();
}

}  // namespace Orlin::GameLogic
