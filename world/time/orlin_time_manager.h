// The game clock and heartbeat: the game time (the server time received at start plus the real
// time since it arrived, so neither the loading time nor the device clock moves it), the
// one-second tracker the economy's countdowns follow, the persistent global timers, day and week
// boundaries, and the list of savables that it saves every 30 ticks or at once when asked: every
// record set written at one moment, then one commit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/routine.h"
#include "engine/runtime/date_time.h"
#include "foundation/core/abstract_singleton.h"
#include "world/time/global_timer.h"
#include "world/time/i_savable.h"

namespace Quarn {
class Tasklet;
class TimeTracker;
}  // namespace Quarn

namespace Orlin::GameLogic {

class OrlinTimeManager : public Quarn::AbstractSingleton<OrlinTimeManager>, public ISavable {
 public:
  static constexpr int AUTOSAVE_INTERVAL = 30;
  static constexpr const char* kGlobalTimersKey = "globalTimers";

  ~OrlinTimeManager() override;

  // Asks the backend for the server time; on the answer starts (or re-subscribes) the one-second
  // tracker, loads the global timers and calls `onCompleted`. A failed request is logged and
  // nothing else happens.
  void Initialize(std::function<void()> onCompleted = nullptr);
  // Stops the tracker and saves the global timers (when initialised).
  void Shutdown();
  bool IsInitialized() const { return isInitialized; }

  engine::DateTime CurrentTime() const;
  Quarn::TimeTracker* GlobalTimeTracker() const { return globalTimeTracker.get(); }
  std::vector<ISavable*>& SavableInstances() { return savableInstances; }
  // Adds a savable once (a second registration of the same one is ignored).
  void AddSavable(ISavable* savable);
  void RemoveSavable(ISavable* savable);

  engine::DateTime FirstDateTimeOfToday() const;
  engine::DateTime LastDateTimeOfToday() const;
  engine::DateTime FirstDateTimeOfWeek() const;
  engine::DateTime LastDateTimeOfWeek() const;
  bool IsTimeFromToday(engine::DateTime time) const;
  bool IsTimeFromThisWeek(engine::DateTime time) const;
  static engine::DateTime CalculateEndTime(engine::DateTime start,
                                           GameData::TaskEnum::TaskTimeType type);
  engine::TimeSpan GetRemainingTimeForTask(engine::DateTime start,
                                           GameData::TaskEnum::TaskTimeType type) const;
  bool CheckHasTaskExpired(engine::DateTime start, GameData::TaskEnum::TaskTimeType type) const;
  engine::DateTime GetStartTime(GameData::TaskEnum::TaskTimeType type) const;
  bool CheckHasClaimTimeExpired(engine::DateTime claimTime,
                                GameData::TaskEnum::TaskTimeType type) const;

  // Adds a timer unless one with the id exists; saved with the manager's next save.
  void TryAddNewGlobalTimer(GlobalTimerType type, std::string id, engine::DateTime finishTime);
  bool HasTimerWithId(std::string_view id) const;
  const std::vector<GlobalTimer>& GlobalTimers() const { return globalTimers; }

  // Saves every savable: each writes its record set to the settings store, all at one moment
  // (at the end of this frame, or in this call when `instant`), and then the store's changes are
  // handed to its writer thread as one commit, so that the file holds either all of them or
  // none. The call never waits for the disk. A save still waiting for the end of the frame is
  // dropped for the new one.
  void SaveEverything(bool instant);
  bool IsSaving() const;
  int AutosaveCounter() const { return autosaveCounter; }

  // ISavable: writes the global timers under "globalTimers".
  void Save() override;

  // Empties the runtime databases of the game's managers (developer tools).
  void ResetAllRDBs();

  // The one-second tick: due global timers, then the autosave countdown.
  void TimeTick();

 private:
  friend class Quarn::AbstractSingleton<OrlinTimeManager>;
  OrlinTimeManager();
  void OnCreated() override;

  void HandleTimer(const GlobalTimer& timer);
  engine::Routine SaveRoutine();
  void WriteEverything();

  engine::DateTime serverTimeOnCreation;
  // The real time since start-up when the server time arrived: the clock counts from there.
  double realtimeAtServerTime = 0;
  bool isInitialized = false;
  std::unique_ptr<Quarn::TimeTracker> globalTimeTracker;
  std::vector<GlobalTimer> globalTimers;
  int autosaveCounter = AUTOSAVE_INTERVAL;
  std::shared_ptr<Quarn::Tasklet> savingRoutine;
  bool instantSave = false;
  std::vector<ISavable*> savableInstances;
  // Tells a callback that arrives after an engine reset that this manager is gone.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace Orlin::GameLogic
