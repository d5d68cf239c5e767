/*
 * Counts a consumable down through a timer that exists only while it runs: Activate creates it,
 * HandleTick takes off a second, and the last tick stops it through Deactivate before reporting
 * the expiry.
 */
#include "world/consumables/active_consumable.h"

#include "engine/core/main_thread_queue.h"
#include "engine/runtime/date_time.h"
#include "foundation/jobs/time_tracker.h"

namespace Orlin::GameLogic {

ActiveConsumable::ActiveConsumable(const std::shared_ptr<GameData::ConsumableData>& data,
                                   int seconds)
    : id(data ? data->ID : 0),
      targetType(data ? data->TargetType : GameData::ConsumableTargetType::AnimalType),
      targets(data ? data->Targets : std::vector<int>{}),
      remainingTimeInSeconds(data ? seconds : 0),
      boostPercentage(data ? data->BoostPercentage : 0),
      totalDuration(data ? data->Time : 0) {}

ActiveConsumable::~ActiveConsumable() {
  if (!consumableUpdater) return;
  // Removed first, so the timer cannot call into a destroyed object. No event is raised on this
  // path.
  consumableUpdater->OnTimerInterval.Remove(this, &ActiveConsumable::HandleTick);
  consumableUpdater->Dispose();
  engine::MainThreadQueue::Post(
      [retired = std::shared_ptr<Quarn::TimeTracker>(std::move(consumableUpdater))] {});
}

void ActiveConsumable::Activate() {
  if (consumableUpdater) return;
  consumableUpdater = std::make_unique<Quarn::TimeTracker>(engine::DateTime::Now(), 1);
  consumableUpdater->OnTimerInterval.Add(this, &ActiveConsumable::HandleTick);
}

void ActiveConsumable::Deactivate() {
  if (!consumableUpdater) return;
  // Emptying the member first makes IsRunning false for the listeners and a nested Deactivate
  // harmless.
  auto updater = std::move(consumableUpdater);
  updater->OnTimerInterval.Remove(this, &ActiveConsumable::HandleTick);
  updater->Dispose();
  // Stopping may happen inside the timer's own tick: it goes once that call is over.
  engine::MainThreadQueue::Post(
      [retired = std::shared_ptr<Quarn::TimeTracker>(std::move(updater))] {});
  OnConsumableDeactivated.Invoke(this);
}

void ActiveConsumable::HandleTick() {
  const int before = remainingTimeInSeconds;
  remainingTimeInSeconds -= 1;
  // Starting from 3, the ticks report 2 and 1, and the third expires. Listeners of
  // OnConsumableDeactivated must not delete this object, as OnConsumableExpired is raised on it
  // next.
  if (before <= 1) {
    Deactivate();
    OnConsumableExpired.Invoke(this);
    return;
  }
  OnConsumableTick.Invoke(remainingTimeInSeconds);
}

}  // namespace Orlin::GameLogic
