// A periodic timer: from construction it raises OnTimerInterval once per `interval` seconds of
// scaled game time (no catch-up after a long frame: one tick per resumption), reports calendar
// day changes of the device's local clock through OnDayChanged, and stops on Dispose. Runs as a
// Tasklet; one wait is made per tracker and reused, so a running tracker allocates nothing per
// tick. A listener that throws is logged and the others, and later ticks, still run.
#pragma once

#include <memory>

#include "engine/core/routine.h"
#include "engine/runtime/date_time.h"
#include "foundation/events/isolated_event.h"
#include "foundation/jobs/tasklet.h"

namespace Quarn {

class TimeTracker {
 public:
  explicit TimeTracker(engine::DateTime startTime, int interval = 1);
  // Without Dispose: kills the job and raises nothing.
  ~TimeTracker();
  TimeTracker(const TimeTracker&) = delete;
  TimeTracker& operator=(const TimeTracker&) = delete;

  // Raised with the whole number of elapsed days (at least 1) on a tick that sees a new
  // calendar day.
  IsolatedEvent<int> OnDayChanged;
  IsolatedEvent<> OnTimerInterval;
  // Raised by the first Dispose.
  IsolatedEvent<> OnTimerFinished;

  // Stops the timer (no tick follows), raises OnTimerFinished, then drops every listener.
  void Dispose();

  engine::DateTime StartTime() const { return startTime; }
  int Interval() const { return timerInterval; }
  // The ticks raised so far (counted before OnTimerInterval is raised).
  long long TickCount() const { return tickCount; }

 private:
  engine::Routine UpdateTimer(std::shared_ptr<const bool> alive);
  void CheckDayChanged();

  std::shared_ptr<Tasklet> updateTasklet;
  engine::DateTime startTime;
  engine::DateTime lastTimerEvent;
  int timerInterval;
  long long tickCount = 0;
  // False once the tracker is gone, so that a routine step in progress stops touching it.
  std::shared_ptr<bool> alive_;
};

}  // namespace Quarn
