/*
 * Runs a repeating coroutine that waits one interval, counts the tick, raises the interval event
 * and then looks for a new calendar day. The coroutine and the tracker share the alive_ flag,
 * which the destructor clears before it kills the tasklet.
 */
#include "foundation/jobs/time_tracker.h"

#include <utility>

namespace Quarn {

TimeTracker::TimeTracker(engine::DateTime startTime_, int interval)
    : startTime(startTime_),
      lastTimerEvent(startTime_),
      timerInterval(interval),
      alive_(std::make_shared<bool>(true)) {
  // Started last, because the coroutine receives a copy of alive_, which must already be set. That
  // copy outlives the tracker.
  updateTasklet = Tasklet::Create(UpdateTimer(alive_));
}

TimeTracker::~TimeTracker() {
  *alive_ = false;
  if (updateTasklet) updateTasklet->KillTasklet();
}

void TimeTracker::Dispose() {
  if (updateTasklet) {
    updateTasklet->KillTasklet();
    updateTasklet.reset();
  }
  if (!OnTimerFinished.Empty()) OnTimerFinished.Invoke();
  OnDayChanged.Clear();
  OnTimerInterval.Clear();
  OnTimerFinished.Clear();
}

engine::Routine TimeTracker::UpdateTimer(std::shared_ptr<const bool> alive) {
  // The one wait of this tracker, awaited again for every interval.
  const engine::WaitForSeconds cachedYieldInstruction{static_cast<double>(timerInterval)};
  for (;;) {
    co_await cachedYieldInstruction;
    ++tickCount;
    if (!OnTimerInterval.Empty()) OnTimerInterval.Invoke();
    if (!*alive) co_return;  // destroyed by a listener
    if (!OnDayChanged.Empty()) CheckDayChanged();
    if (!*alive) co_return;
  }
}

void TimeTracker::CheckDayChanged() {
  const engine::DateTime now = engine::DateTime::Now();
  const float elapsedDays = static_cast<float>((now - lastTimerEvent).TotalDays());
  if (elapsedDays >= 1.0f || now.Day() != lastTimerEvent.Day()) {
    // 23:00 to 01:00 is about 0.08 days but a new date, so 1 is reported; 2.6 days give 2.
    const int days = elapsedDays < 1.0f ? 1 : static_cast<int>(elapsedDays);
    lastTimerEvent = now;
    OnDayChanged.Invoke(days);
  }
}

}  // namespace Quarn
