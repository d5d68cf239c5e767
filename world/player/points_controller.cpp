/*
 * Counts one-second ticks and, when enough have passed, sends the current score to the backend;
 * changing the score only stores it and raises the event.
 */
#include "world/player/points_controller.h"

#include <string>

#include "backend/hub/backend_manager.h"
#include "backend/modules/user/eco_points_text.h"
#include "engine/core/log.h"
#include "engine/runtime/date_time.h"
#include "foundation/jobs/time_tracker.h"

namespace Orlin::GameLogic {

PointsController::PointsController() = default;

PointsController::~PointsController() = default;

void PointsController::SetCurrent(double value) {
  const double old = current;
  current = value;
  onCurrentChanged.Invoke(old, value);
}

void PointsController::Setup(std::uint32_t ticks) {
  maxTicks = ticks;
  currentTicks = 0;
  if (timer) return;
  timer = std::make_unique<Quarn::TimeTracker>(engine::DateTime::Now(), 1);
  timer->OnTimerInterval.Add([this] { UpdatePoints(); });
}

void PointsController::UpdatePoints() {
  // With maxTicks 2, two ticks count up and the third sends; with 0 every tick sends.
  if (currentTicks < maxTicks) {
    ++currentTicks;
    return;
  }
  // Reset before the hub test, so a missing hub is logged once per round and the next try waits a
  // full round.
  currentTicks = 0;
  auto* hub = Backend::BackendManager::Instance();
  if (hub == nullptr) {
    engine::Debug::LogError("PointsController: no backend to send the points to");
    return;
  }
  hub->User().UpdatePoints(type, Backend::FormatEcoPoints(current));
}

}  // namespace Orlin::GameLogic
