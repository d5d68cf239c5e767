/*
 * Anchors the game clock to one server answer, then runs a tick each second that settles due
 * timers and counts down to an autosave. Initialize starts the request; the clock, tracker and
 * timer list are ready only once its success callback has run. Saving takes two steps: the
 * savables put their records into the stash, then a single StashManager::Save commits them. The
 * manager sits in its own savable list, so its timers take the same path.
 */
#include "world/time/orlin_time_manager.h"

#include <algorithm>
#include <utility>

#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/jobs/time_tracker.h"
#include "foundation/serialization/stash_manager.h"
#include "progression/progression_seams.h"
#include "world/boosters/booster_manager.h"
#include "world/managers/progress_managers.h"

namespace Orlin::GameLogic {

using TaskTimeType = GameData::TaskEnum::TaskTimeType;

void SaveAndCommit(ISavable& savable) {
  savable.Save();
  // A store that cannot write (logged by the store) keeps the record set in memory.
  (void)Quarn::StashManager::Save();
}

OrlinTimeManager::OrlinTimeManager() = default;

// SaveRoutine is a member coroutine that uses this object when it resumes, so a save still waiting
// is killed before the members go.
OrlinTimeManager::~OrlinTimeManager() {
  if (savingRoutine) savingRoutine->KillTasklet();
}

void OrlinTimeManager::OnCreated() {
  AddSavable(this);
}

// The list holds plain pointers and owns nothing: a savable has to be removed before it is
// destroyed, because WriteEverything calls through each pointer.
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
  std::weak_ptr<const bool> alive = alive_;
  Backend::BackendManager::GetTime(
      [this, alive,
       onCompleted = std::move(onCompleted)](const engine::services::ServerTimeResult& result) {
        // This test must stay first: the lines after it touch members, which are gone once alive_
        // has been destroyed.
        if (alive.expired()) return;
        // Both halves of the clock are set before the tracker is built, since CurrentTime() reads
        // them.
        serverTimeOnCreation = engine::DateTime(result.utcTicks);
        realtimeAtServerTime = engine::Time::RealtimeSinceStartup();
        // A repeated Initialize keeps the tracker, and with it the subscriptions of others;
        // removing our own handler first keeps TimeTick from running twice per interval.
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

// Commits only this manager's timers, not the other savables. A second call returns at the flag,
// before it could use the tracker pointer cleared here.
void OrlinTimeManager::Shutdown() {
  if (!isInitialized) return;
  globalTimeTracker->OnTimerInterval.Remove(this, &OrlinTimeManager::TimeTick);
  globalTimeTracker->Dispose();
  globalTimeTracker.reset();
  SaveAndCommit(*this);
  isInitialized = false;
}

// If the server time 12:00:00 arrived 8 seconds after start-up, then 20 seconds after start-up
// this gives 12:00:12.
engine::DateTime OrlinTimeManager::CurrentTime() const {
  return serverTimeOnCreation +
         engine::TimeSpan::FromSeconds(engine::Time::RealtimeSinceStartup() - realtimeAtServerTime);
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
  // Weeks start on Monday, and this counts the days back to it: Monday 7 % 7 = 0, Wednesday 9 % 7
  // = 2, Sunday 6 % 7 = 6. Date() then cuts off the time of day.
  return now.AddDays(-((dayOfWeek + 6) % 7)).Date();
}

engine::DateTime OrlinTimeManager::LastDateTimeOfWeek() const {
  return FirstDateTimeOfWeek().AddDays(7);
}

// The clock is read once, so both bounds belong to the same day even when midnight passes during
// the call. The next midnight itself is already outside.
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

// At the exact end time the task still counts as running.
bool OrlinTimeManager::CheckHasTaskExpired(engine::DateTime start, TaskTimeType type) const {
  return CurrentTime() > CalculateEndTime(start, type);
}

engine::DateTime OrlinTimeManager::GetStartTime(TaskTimeType type) const {
  return type == TaskTimeType::Weekly ? FirstDateTimeOfWeek() : FirstDateTimeOfToday();
}

// Goes by calendar period, not by elapsed time: a daily claim made at 23:59 has expired at 00:00,
// one minute later.
bool OrlinTimeManager::CheckHasClaimTimeExpired(engine::DateTime claimTime,
                                                TaskTimeType type) const {
  return type == TaskTimeType::Daily ? !IsTimeFromToday(claimTime) : !IsTimeFromThisWeek(claimTime);
}

// Keeps ids unique, which TimeTick relies on when it erases by id; a repeated id leaves the first
// finish time in force.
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
    // A copy, because a handler that changes the vector could leave a reference into it dangling.
    const GlobalTimer due = globalTimers[i];
    HandleTimer(due);
    // The handler may have changed the list; remove the timer by its id.
    const auto it = std::find_if(globalTimers.begin(), globalTimers.end(),
                                 [&](const GlobalTimer& t) { return t.Id() == due.Id(); });
    if (it != globalTimers.end()) globalTimers.erase(it);
    // Pulls the index back if the handler removed further timers: with i = 4 and two timers left,
    // i becomes 2 and the next pass looks at index 1.
    if (i > globalTimers.size()) i = globalTimers.size();
  }
  // The value before the decrement is tested: starting from 30, the 30th tick sees 1 and saves.
  const int before = autosaveCounter--;
  if (before <= 1) SaveEverything(false);
}

// Timers of other types finish silently; TimeTick still removes them.
void OrlinTimeManager::HandleTimer(const GlobalTimer& timer) {
  if (timer.TimerType() != GlobalTimerType::FreeOffer) return;
  NotifierManager::Instance().RegisterNotifier("FreeOfferNotifier", timer.Id(),
                                               GameData::AnimalEnum::AnimalType::None, -1);
}

void OrlinTimeManager::SaveEverything(bool instant) {
  // A requested save also restarts the countdown, so the next autosave comes 30 ticks after the
  // latest save.
  autosaveCounter = AUTOSAVE_INTERVAL;
  instantSave = instant;
  if (savingRoutine) {
    savingRoutine->KillTasklet();
    savingRoutine.reset();
  }
  if (instant) {
    WriteEverything();
    return;
  }
  savingRoutine = Quarn::Tasklet::Create(SaveRoutine());
}

bool OrlinTimeManager::IsSaving() const {
  return savingRoutine && savingRoutine->IsRunning();
}

engine::Routine OrlinTimeManager::SaveRoutine() {
  // After every script of this frame, so that no change made in the frame is half taken.
  co_await engine::WaitForEndOfFrame{};
  WriteEverything();
}

// Runs without suspending between savables, so game code on this thread cannot change one record
// set after another has been written.
void OrlinTimeManager::WriteEverything() {
  // A copy: a savable created while saving joins the next save.
  for (ISavable* savable : std::vector<ISavable*>(savableInstances)) savable->Save();
  if (!Quarn::StashManager::Save())
    engine::Debug::LogError(
        "OrlinTimeManager: the settings store cannot save; the game is kept "
        "in memory only");
}

void OrlinTimeManager::Save() {
  Quarn::StashManager::SetObject(kGlobalTimersKey, globalTimers);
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
