/*
 * Tests the counting helpers by recording their callbacks as strings and stepping a headless app
 * through frames of known length. Comparing the whole list checks the values, their order and the
 * frame in which a count starts or completes.
 */
#include "foundation/jobs/counter_utility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/testing/headless_app.h"

namespace Quarn {
namespace {

// Records the callbacks of one count as "start", "u:<value>" and "complete".
struct Recorder {
  std::vector<std::string> events;
  CounterUtility::IntUpdate Int() {
    // The callbacks capture the recorder's address, so it must outlive the count that uses them.
    return [this](int v) { events.push_back("u:" + std::to_string(v)); };
  }
  CounterUtility::FloatUpdate Float() {
    return [this](float v) { events.push_back("u:" + std::to_string(v)); };
  }
  CounterUtility::Callback Start() {
    return [this] { events.push_back("start"); };
  }
  CounterUtility::Callback Complete() {
    return [this] { events.push_back("complete"); };
  }
  // Looks at the last event alone, so an update arriving after completion would make this false.
  bool Completed() const { return !events.empty() && events.back() == "complete"; }
};

class CounterUtilityTest : public ::testing::Test {
 protected:
  engine::HeadlessApp app;
  Recorder r;
};

TEST_F(CounterUtilityTest, IntCountReachesTheTargetOnRealTimeAndCompletesInThatFrame) {
  // 0 -> 10 at 10 units/s takes one second; frames of 0.25 s give 2 (2.5 to even), 5, 8 (7.5 to
  // even) and 10.
  CounterUtility::StartCountUp(0, 10, 10.0f, 0.0f, r.Int(), r.Start(), r.Complete());
  EXPECT_TRUE(r.events.empty());  // the delay wait is made even for 0
  app.Step(1, 0.25);
  EXPECT_EQ(r.events, (std::vector<std::string>{"start", "u:2"}));
  app.Step(3, 0.25);
  EXPECT_EQ(r.events, (std::vector<std::string>{"start", "u:2", "u:5", "u:8", "u:10", "complete"}));
}

TEST_F(CounterUtilityTest, CountsDownWhenTheTargetIsBelow) {
  // At 0.25 s a frame, half of the 0.5 s gives 5 and the second frame gives 0; the third shows
  // that nothing follows completion.
  CounterUtility::StartCountUpTime(10, 0, 0.5f, 0.0f, r.Int(), r.Start(), r.Complete());
  app.Step(3, 0.25);
  EXPECT_EQ(r.events, (std::vector<std::string>{"start", "u:5", "u:0", "complete"}));
}

TEST_F(CounterUtilityTest, DelayRunsOnScaledTimeAndTheCountOnRealTime) {
  // The count itself takes one second, 4 units at 4 units/s, after a delay of 0.5 s.
  CounterUtility::StartCountUp(0, 4, 4.0f, 0.5f, r.Int(), r.Start(), r.Complete());
  engine::Time::SetTimeScale(0.0);
  app.Step(10, 0.25);
  EXPECT_TRUE(r.events.empty()) << "the delay is frozen at time scale 0";
  engine::Time::SetTimeScale(1.0);
  app.Step(3, 0.25);  // the delay ends in the frame 0.5 s of scaled time have passed
  ASSERT_FALSE(r.events.empty());
  EXPECT_EQ(r.events.front(), "start");
  engine::Time::SetTimeScale(0.0);
  // Eight frames make 2 s of real time, more than the whole count needs.
  app.Step(8, 0.25);
  EXPECT_TRUE(r.Completed()) << "a running count goes on at time scale 0";
}

TEST_F(CounterUtilityTest, DegenerateSpeedsAndTimes) {
  struct Case {
    const char* name;
    int value, target;
    // Holds the duration instead when byTime is true.
    float speed;
    bool byTime;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {"equal values", 5, 5, 3.0f, false, {"start", "complete"}},
      {"equal values, speed 0", 5, 5, 0.0f, false, {"start", "complete"}},
      {"negative speed", 0, 5, -1.0f, false, {"start", "complete"}},
      {"time 0", 0, 5, 0.0f, true, {"start", "complete"}},
  };
  for (const Case& c : cases) {
    Recorder rec;
    if (c.byTime)
      CounterUtility::StartCountUpTime(c.value, c.target, c.speed, 0.0f, rec.Int(), rec.Start(),
                                       rec.Complete());
    else
      CounterUtility::StartCountUp(c.value, c.target, c.speed, 0.0f, rec.Int(), rec.Start(),
                                   rec.Complete());
    // One frame serves the zero delay and must also finish the count, with no update reported.
    app.Step(1);
    EXPECT_EQ(rec.events, c.after) << c.name;
  }
}

TEST_F(CounterUtilityTest, SpeedZeroNeverCompletesUntilKilled) {
  // At speed 0 the value stays at 0 and short of 5, so updates go on without an end.
  auto job = CounterUtility::StartCountUp(0, 5, 0.0f, 0.0f, r.Int(), r.Start(), r.Complete());
  app.Step(100);
  EXPECT_FALSE(r.Completed());
  EXPECT_EQ(r.events.back(), "u:0");
  bool killed = false;
  job->OnJobComplete.Add([&](bool wasKilled) { killed = wasKilled; });
  job->KillTasklet();
  // The kill only sets flags; the driver needs a frame to notice them and raise the event.
  app.Step(2);
  EXPECT_TRUE(killed);
  // Killing ends the job, but the count's own completion callback stays silent.
  EXPECT_FALSE(r.Completed());
}

TEST_F(CounterUtilityTest, FloatCountReportsTheTargetThenCompletesOneFrameLater) {
  // Half a second in 0.25 s frames gives 0.5 and then 1.0.
  CounterUtility::StartFloatCountUpByTime(0.0f, 1.0f, 0.5f, 0.0f, r.Float(), r.Start(),
                                          r.Complete());
  app.Step(2, 0.25);
  EXPECT_EQ(r.events, (std::vector<std::string>{"start", "u:" + std::to_string(0.5f),
                                                "u:" + std::to_string(1.0f)}));
  // Unlike the integer count, completion takes a frame of its own after the target was reported.
  app.Step(1, 0.25);
  EXPECT_TRUE(r.Completed());
}

}  // namespace
}  // namespace Quarn
