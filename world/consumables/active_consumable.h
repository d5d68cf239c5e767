// A consumable running on one placed item: a copy of the consumable's row, counting its seconds
// down on a one-second timer of its own and telling its owner about each tick and its expiry.
// Never saved: the item record keeps the id and the seconds left and makes a new one.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "backend/gamedata/booster_data.h"
#include "engine/core/event.h"

namespace Quarn {
class TimeTracker;
}

namespace Orlin::GameLogic {

class ActiveConsumable {
 public:
  // Seconds left after a tick that leaves time.
  engine::Event<int> OnConsumableTick;
  // The time is up.
  engine::Event<ActiveConsumable*> OnConsumableExpired;
  // The timer stopped (expiry or stop).
  engine::Event<ActiveConsumable*> OnConsumableDeactivated;

  // Without a row: id 0, no time and no targets.
  ActiveConsumable(const std::shared_ptr<GameData::ConsumableData>& data, int seconds);
  ~ActiveConsumable();
  ActiveConsumable(const ActiveConsumable&) = delete;
  ActiveConsumable& operator=(const ActiveConsumable&) = delete;

  int Id() const { return id; }
  std::pair<GameData::ConsumableTargetType, const std::vector<int>&> TargetInformation() const {
    return {targetType, targets};
  }
  int RemainingTimeInSeconds() const { return remainingTimeInSeconds; }
  void SetRemainingTimeInSeconds(int seconds) { remainingTimeInSeconds = seconds; }
  int BoostPercentage() const { return boostPercentage; }
  void SetBoostPercentage(int percent) { boostPercentage = percent; }
  int TotalDuration() const { return totalDuration; }
  void SetTotalDuration(int seconds) { totalDuration = seconds; }
  bool IsRunning() const { return consumableUpdater != nullptr; }

  // Starts the one-second timer.
  void Activate();
  // Stops the timer and raises OnConsumableDeactivated (nothing when it does not run).
  void Deactivate();
  // One second of the timer.
  void HandleTick();

 private:
  const int id;
  const GameData::ConsumableTargetType targetType;
  const std::vector<int> targets;
  std::unique_ptr<Quarn::TimeTracker> consumableUpdater;
  int remainingTimeInSeconds = 0;
  int boostPercentage = 0;
  int totalDuration = 0;
};

}  // namespace Orlin::GameLogic
