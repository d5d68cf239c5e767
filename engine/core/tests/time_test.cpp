/*
 * Checks how raw frame deltas become clamped and scaled game time, how many fixed steps each frame
 * owes, how invalid settings are treated and how the clocks can be swapped. Time and Clocks are
 * process-wide, so the fixture resets them around each test. A frame is a BeginFrame call followed
 * by pairs of BeginFixedStep and EndFixedStep until BeginFixedStep returns false, and the tables
 * list the results expected for such sequences.
 */
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/clocks.h"
#include "engine/testing/log_capture.h"

namespace engine {
namespace {

class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  // Time::Reset alone is not relied on to remove the manual clocks that a test installs, so the
  // system clocks are put back as well.
  void TearDown() override {
    Time::Reset();
    Clocks::UseSystemClocks();
  }

  // Runs one frame's fixed steps and returns how many there were.
  static int FixedSteps() {
    int steps = 0;
    // Each successful BeginFixedStep is closed by EndFixedStep. The call that returns false opens
    // no step, so it needs no matching end.
    while (Time::BeginFixedStep()) {
      ++steps;
      Time::EndFixedStep();
    }
    return steps;
  }
};

TEST_F(TimeTest, BeginFrameClampsTheDeltaAndScalesIt) {
  struct Case {
    double scale;
    double delta;
    double unscaled;  // expected
    double scaled;    // expected
  };
  // The delta is clamped to 0 to 1/3 s first and scaled second: 5.0 at scale 0.5 becomes 1/3 and
  // then 1/6, while scaling first would give 2.5 and then 1/3. Negative and NaN deltas count as 0.
  const std::vector<Case> cases = {
      {1.0, 0.016, 0.016, 0.016},
      {2.0, 0.1, 0.1, 0.2},
      {0.0, 0.1, 0.1, 0.0},
      {1.0, 5.0, 1.0 / 3.0, 1.0 / 3.0},
      {0.5, 5.0, 1.0 / 3.0, 1.0 / 6.0},
      {1.0, -0.5, 0.0, 0.0},
      {1.0, std::nan(""), 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " delta " << c.delta);
    Time::Reset();
    Time::SetTimeScale(c.scale);
    Time::BeginFrame(c.delta);
    // The second frame separates totals from deltas: with 0.1 at scale 2 the delta stays 0.2 while
    // the game time reaches 0.4.
    Time::BeginFrame(c.delta);
    EXPECT_DOUBLE_EQ(Time::UnscaledDeltaTime(), c.unscaled);
    EXPECT_DOUBLE_EQ(Time::DeltaTime(), c.scaled);
    EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 2 * c.unscaled);
    EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), 2 * c.scaled);
    EXPECT_EQ(Time::FrameCount(), 2);
  }
}

TEST_F(TimeTest, FixedStepsPerFrameFollowTheGameTime) {
  struct Case {
    double fixedDelta;
    double scale;
    std::vector<double> frames;
    std::vector<int> steps;  // expected per frame
  };
  // A step is due when the fixed time plus one step does not pass the game time, and the remainder
  // carries over. Two frames of 0.03 give 1 step (0.02 of 0.03) and then 2 (0.06 of 0.06). Scale 3
  // turns 0.1 into 0.3, which is 15 steps.
  const std::vector<Case> cases = {
      {0.02, 1.0, {0.1, 0.1}, {5, 5}},
      {0.02, 1.0, {0.01, 0.01, 0.01, 0.01}, {0, 1, 0, 1}},
      {0.02, 1.0, {0.03, 0.03}, {1, 2}},
      {0.02, 1.0, {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60}, {0, 1, 1, 1, 1, 1}},
      {0.02, 1.0, {2.0}, {16}},  // clamped to 1/3 s
      {0.02, 0.0, {0.1, 0.1}, {0, 0}},
      {0.02, 3.0, {0.1}, {15}},
      {0.05, 1.0, {0.25, 0.1}, {5, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fixed " << c.fixedDelta << " scale " << c.scale);
    Time::Reset();
    Time::SetFixedDeltaTime(c.fixedDelta);
    Time::SetTimeScale(c.scale);
    std::vector<int> steps;
    for (double delta : c.frames) {
      Time::BeginFrame(delta);
      steps.push_back(FixedSteps());
    }
    EXPECT_EQ(steps, c.steps);
    // Fixed time may catch up with game time but not pass it; 1e-9 absorbs the rounding of the two
    // separately added sums.
    EXPECT_LE(Time::FixedTime(), Time::TimeSinceStart() + 1e-9);
  }
}

TEST_F(TimeTest, InsideAFixedStepDeltaAndTimeAreTheFixedOnes) {
  Time::BeginFrame(0.05);
  ASSERT_TRUE(Time::BeginFixedStep());
  EXPECT_TRUE(Time::InFixedTimeStep());
  EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0.02);
  EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), 0.02);
  Time::EndFixedStep();
  ASSERT_TRUE(Time::BeginFixedStep());
  EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), 0.04);
  Time::EndFixedStep();
  // Steps at 0.02 and 0.04 fit into 0.05, a third at 0.06 does not. This refused call also
  // switches DeltaTime and TimeSinceStart back to the frame's values, and the left-over 0.01 stays
  // for a later frame.
  EXPECT_FALSE(Time::BeginFixedStep());
  EXPECT_FALSE(Time::InFixedTimeStep());
  EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0.05);
  EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), 0.05);
  EXPECT_DOUBLE_EQ(Time::FixedTime(), 0.04);
}

TEST_F(TimeTest, InvalidSettingsAreLoggedAndIgnored) {
  LogCapture log;
  Time::SetTimeScale(-1.0);
  Time::SetTimeScale(std::nan(""));
  Time::SetFixedDeltaTime(0.0);
  Time::SetMaximumDeltaTime(-1.0);
  EXPECT_EQ(log.Count(LogType::Error), 4u);
  EXPECT_EQ(Time::TimeScale(), 1.0);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.02);
  EXPECT_DOUBLE_EQ(Time::MaximumDeltaTime(), 1.0 / 3.0);

  // Zero is a valid time scale and stops game time, whereas a fixed delta of zero was refused
  // above. The unscaled delta ignores the scale, so 0.5 is just clamped to the new maximum of 0.1.
  Time::SetTimeScale(0.0);
  Time::SetMaximumDeltaTime(0.1);
  Time::SetTargetFrameRate(30);
  Time::BeginFrame(0.5);
  EXPECT_EQ(Time::TimeScale(), 0.0);
  EXPECT_DOUBLE_EQ(Time::UnscaledDeltaTime(), 0.1);
  EXPECT_EQ(Time::TargetFrameRate(), 30);

  Time::Reset();
  EXPECT_EQ(Time::TimeScale(), 1.0);
  EXPECT_DOUBLE_EQ(Time::MaximumDeltaTime(), 1.0 / 3.0);
  EXPECT_EQ(Time::TargetFrameRate(), -1);
  EXPECT_EQ(Time::FrameCount(), 0);
  EXPECT_EQ(Time::UnscaledTime(), 0.0);
}

TEST_F(TimeTest, ClocksAreInjectable) {
  auto real = std::make_shared<ManualRealClock>(10.0);
  Clocks::SetReal(real);
  real->Advance(2.5);
  // The injected clock's reading is passed through as it is, 10.0 + 2.5, and not measured from the
  // moment the clock was installed.
  EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 12.5);

  auto wall = std::make_shared<ManualWallClock>(kUnixEpochTicks);
  Clocks::SetWall(wall);
  wall->AdvanceSeconds(1.5);
  // A tick is 100 ns, so 1.5 s is 15,000,000 ticks.
  EXPECT_EQ(Clocks::Wall().UtcNowTicks(), kUnixEpochTicks + 15000000);
  wall->SetUtcTicks(42);
  EXPECT_EQ(Clocks::Wall().UtcNowTicks(), 42);

  Clocks::UseSystemClocks();
  // The local pointers keep the manual clocks alive here, so their addresses cannot have been
  // reused by the system clocks.
  EXPECT_NE(&Clocks::Wall(), wall.get());
  EXPECT_NE(&Clocks::Real(), real.get());
}

TEST_F(TimeTest, SystemWallClockCountsTicksFromYearOne) {
  const auto before = std::chrono::system_clock::now();
  const std::int64_t ticks = SystemWallClock().UtcNowTicks();
  const auto after = std::chrono::system_clock::now();
  auto toTicks = [](std::chrono::system_clock::time_point t) {
    return kUnixEpochTicks +
           std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count() * 10;
  };
  // One microsecond is 10 ticks. The slack of 10 on each side covers the part of a microsecond
  // that the cast in toTicks cuts off.
  EXPECT_GE(ticks, toTicks(before) - 10);
  EXPECT_LE(ticks, toTicks(after) + 10);
  // 2020-01-01T00:00:00Z is 637134336000000000 ticks.
  EXPECT_GT(ticks, 637134336000000000);

  const SystemRealClock real;
  const double first = real.SecondsSinceStartup();
  // Two reads may fall on the same instant, so the second is only required not to be smaller.
  EXPECT_GE(first, 0.0);
  EXPECT_GE(real.SecondsSinceStartup(), first);
}

}  // namespace
}  // namespace engine
