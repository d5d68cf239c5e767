/*
 * Checks a TimeTracker against simulated clocks: its interval ticks follow scaled game time, while
 * its day changes come from the local wall clock, compared when a tick falls due. The tests attach
 * listeners that count into locals, move one or both clocks, step frames and read the counts.
 * Frames of 0.25 seconds are used in most places, so four of them make one default interval. The
 * later tests cover how a tracker ends, by Dispose or by destruction, also from inside its own
 * listeners.
 */
#include "foundation/jobs/time_tracker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/runtime/date_time.h"
#include "engine/testing/headless_app.h"

namespace Quarn {
namespace {

class TimeTrackerTest : public ::testing::Test {
 protected:
  // Sets the device's local clock.
  void SetLocalNow(const engine::DateTime& local) {
    // The simulated clock takes UTC ticks, so the given value is marked as local and converted;
    // without that, the local time read back would be off by the zone's offset.
    app.WallClock().SetUtcTicks(engine::DateTime::SpecifyKind(local, engine::DateTimeKind::Local)
                                    .ToUniversalTime()
                                    .Ticks());
  }

  engine::HeadlessApp app;
};

TEST_F(TimeTrackerTest, TicksOncePerIntervalOfGameTime) {
  TimeTracker tracker(engine::DateTime::Now(), 2);
  int ticks = 0;
  tracker.OnTimerInterval.Add([&] { ++ticks; });
  // Seven frames reach 1.75 of the 2 seconds; the eighth completes the interval.
  app.Step(7, 0.25);
  EXPECT_EQ(ticks, 0);
  app.Step(1, 0.25);
  EXPECT_EQ(ticks, 1);
  app.Step(8, 0.25);
  EXPECT_EQ(ticks, 2);
}

TEST_F(TimeTrackerTest, TicksTenTimesInTenSecondsOfSixtiethSecondFrames) {
  TimeTracker tracker(engine::DateTime::Now());
  std::vector<std::int64_t> frames;
  tracker.OnTimerInterval.Add([&] { frames.push_back(engine::Time::FrameCount()); });
  app.Step(600);
  // A sixtieth has no exact binary form, so a sum of such frames may fall just short of a whole
  // second. Exact frame numbers catch a tick that slips to frame 61 and any drift that builds up
  // over the ten intervals.
  EXPECT_EQ(frames, (std::vector<std::int64_t>{60, 120, 180, 240, 300, 360, 420, 480, 540, 600}));
}

TEST_F(TimeTrackerTest, NoTickAtTimeScaleZero) {
  TimeTracker tracker(engine::DateTime::Now());
  int ticks = 0;
  tracker.OnTimerInterval.Add([&] { ++ticks; });
  engine::Time::SetTimeScale(0);
  app.Step(40, 0.25);
  EXPECT_EQ(ticks, 0);
  engine::Time::SetTimeScale(1);
  app.Step(4, 0.25);
  EXPECT_EQ(ticks, 1);
}

TEST_F(TimeTrackerTest, OneTickAfterALongSuspensionNotOnePerMissedInterval) {
  TimeTracker tracker(engine::DateTime::Now());
  int ticks = 0;
  tracker.OnTimerInterval.Add([&] { ++ticks; });
  // Raises the cap on a frame's delta above 600, so that the long frame counts in full.
  engine::Time::SetMaximumDeltaTime(1000);
  app.Step(1, 600.0);  // the application comes back after ten minutes
  EXPECT_EQ(ticks, 1);
  // The next interval starts at the late tick, not at some missed one: 0.75 seconds bring nothing,
  // the fourth frame brings the second tick.
  app.Step(3, 0.25);
  EXPECT_EQ(ticks, 1);
  app.Step(1, 0.25);
  EXPECT_EQ(ticks, 2);
}

TEST_F(TimeTrackerTest, DayChangeTable) {
  struct Case {
    const char* name;
    engine::DateTime start;
    engine::DateTime now;
    std::optional<int> days;  // none: no OnDayChanged
  };
  // A new calendar date is what counts, not 24 elapsed hours: two minutes across midnight give 1.
  // Longer spans are cut to whole days, so 2 days, 21 hours and 36 minutes give 2. A clock set
  // back by a day is reported as 1, not as a negative number.
  const Case cases[] = {
      {"same day", {2024, 6, 10, 8, 0, 0}, {2024, 6, 10, 20, 0, 0}, std::nullopt},
      {"past midnight", {2024, 6, 10, 23, 59, 0}, {2024, 6, 11, 0, 1, 0}, 1},
      {"2.9 days", {2024, 6, 10, 0, 0, 0}, {2024, 6, 12, 21, 36, 0}, 2},
      {"a month later", {2024, 6, 10, 12, 0, 0}, {2024, 7, 10, 12, 0, 0}, 30},
      {"clock set back", {2024, 6, 10, 12, 0, 0}, {2024, 6, 9, 12, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimeTracker tracker(c.start);
    std::vector<int> raised;
    tracker.OnDayChanged.Add([&](int days) { raised.push_back(days); });
    SetLocalNow(c.now);
    // One full interval, so exactly one tick compares the dates.
    app.Step(4, 0.25);
    if (c.days) {
      EXPECT_EQ(raised, std::vector<int>{*c.days});
    } else {
      EXPECT_TRUE(raised.empty());
    }
    // The next comparison is against the time of the change.
    raised.clear();
    app.Step(4, 0.25);
    if (c.days) {
      EXPECT_TRUE(raised.empty());
    }
    tracker.Dispose();
  }
}

TEST_F(TimeTrackerTest, DayChangeListenerAddedLaterComparesAgainstTheStartTime) {
  const engine::DateTime start(2024, 6, 10, 23, 0, 0);
  SetLocalNow(start);
  TimeTracker tracker(start);
  app.Step(4, 0.25);  // ticks without day listeners
  SetLocalNow(engine::DateTime(2024, 6, 11, 0, 30, 0));
  std::vector<int> raised;
  tracker.OnDayChanged.Add([&](int days) { raised.push_back(days); });
  // Only an hour and a half separates the two times, but midnight lies between them, so the late
  // listener still gets 1.
  app.Step(4, 0.25);
  EXPECT_EQ(raised, std::vector<int>{1});
}

TEST_F(TimeTrackerTest, DisposeFinishesOnceAndNoTickFollows) {
  TimeTracker tracker(engine::DateTime::Now());
  int ticks = 0, finished = 0;
  tracker.OnTimerInterval.Add([&] { ++ticks; });
  tracker.OnTimerFinished.Add([&] { ++finished; });
  app.Step(6, 0.25);
  EXPECT_EQ(ticks, 1);
  // Dispose raises the finished event on its first call only and also empties the listener lists,
  // as the last check shows for the interval event.
  tracker.Dispose();
  EXPECT_EQ(finished, 1);
  tracker.Dispose();
  EXPECT_EQ(finished, 1);
  app.Step(12, 0.25);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(tracker.OnTimerInterval.Empty());
}

TEST_F(TimeTrackerTest, DestroyedWithoutDisposeStopsSilently) {
  int ticks = 0, finished = 0;
  auto tracker = std::make_unique<TimeTracker>(engine::DateTime::Now());
  tracker->OnTimerInterval.Add([&] { ++ticks; });
  tracker->OnTimerFinished.Add([&] { ++finished; });
  app.Step(2, 0.25);
  // Destruction comes after 0.5 seconds, before the first tick, and unlike Dispose it does not
  // raise the finished event.
  tracker.reset();
  app.Step(12, 0.25);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(finished, 0);
}

TEST_F(TimeTrackerTest, AThrowingListenerDoesNotStopTheOthersOrLaterTicks) {
  TimeTracker tracker(engine::DateTime::Now());
  int thrown = 0, others = 0;
  tracker.OnTimerInterval.Add([&] {
    ++thrown;
    throw std::runtime_error("listener failed");
  });
  tracker.OnTimerInterval.Add([&] { ++others; });
  tracker.OnDayChanged.Add([](int) { throw std::runtime_error("day listener failed"); });
  SetLocalNow(engine::DateTime::Now().AddDays(2));
  app.Step(12, 0.25);
  EXPECT_EQ(thrown, 3);
  EXPECT_EQ(others, 3);
  // Three interval ticks throw once each, and the day listener adds one more: the date jumps only
  // once, so later ticks see no further change.
  EXPECT_EQ(app.Log().Count(engine::LogType::Exception), 4u);
}

TEST_F(TimeTrackerTest, AListenerMayDisposeOrDestroyItsTrackerDuringATick) {
  int ticks = 0, finished = 0;
  TimeTracker disposed(engine::DateTime::Now());
  disposed.OnTimerInterval.Add([&] {
    ++ticks;
    // Disposes the tracker while its interval event is still calling this listener.
    disposed.Dispose();
  });
  disposed.OnTimerFinished.Add([&] { ++finished; });

  auto destroyed = std::make_unique<TimeTracker>(engine::DateTime::Now());
  destroyed->OnTimerInterval.Add([&] {
    ++ticks;
    // Must stay the last statement: the reset destroys the tracker, and with it the event that
    // holds this closure, so no capture may be used afterwards.
    destroyed.reset();
  });
  destroyed->OnDayChanged.Add([&](int) { ++ticks; });  // must not be reached after the reset
  SetLocalNow(engine::DateTime::Now().AddDays(2));

  app.Step(12, 0.25);
  // One tick from each tracker; a call of the day listener on the destroyed one would make it 3.
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(destroyed, nullptr);
}

struct Ticker {
  int ticks = 0;
  void OnTick() { ++ticks; }
};

TEST_F(TimeTrackerTest, MemberListenersAreRemovedByTheSamePair) {
  TimeTracker tracker(engine::DateTime::Now());
  Ticker a, b;
  tracker.OnTimerInterval.Add(&a, &Ticker::OnTick);
  tracker.OnTimerInterval.Add(&b, &Ticker::OnTick);
  app.Step(4, 0.25);
  // Object and method are matched together, so the other object's listener stays although it uses
  // the same method.
  tracker.OnTimerInterval.Remove(&a, &Ticker::OnTick);
  app.Step(4, 0.25);
  EXPECT_EQ(a.ticks, 1);
  EXPECT_EQ(b.ticks, 2);
}

}  // namespace
}  // namespace Quarn
