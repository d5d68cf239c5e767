// Pinches and rotations from two injected touches.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gesture/tests/gesture_test_support.h"
#include "engine/gesture/two_finger_gestures.h"
#include "engine/testing/counting_allocator.h"

namespace engine {
namespace {

using testing_gesture::GestureFixture;
using Log = std::vector<std::string>;

// Two fingers about `centre`, `distance` apart on a line at `degrees`.
std::pair<glm::vec2, glm::vec2> Fingers(glm::vec2 centre, float distance, float degrees) {
  // The second finger lies in the direction of the angle from the first: centre (400, 300),
  // distance 100 and 0 degrees give (350, 300) and (450, 300).
  const float a = glm::radians(degrees);
  const glm::vec2 half = glm::vec2(std::cos(a), std::sin(a)) * (distance / 2);
  return {centre - half, centre + half};
}

// Queues both touches before the single frame, so the recognisers see them move together. Moved
// one by one, fingers going from 100 to 140 apart would show a distance of 120 in between.
void PlaceBoth(GestureFixture& f, std::pair<glm::vec2, glm::vec2> p, bool down) {
  if (down) {
    InputInjector::TouchDown(0, p.first);
    InputInjector::TouchDown(1, p.second);
  } else {
    InputInjector::TouchMove(0, p.first);
    InputInjector::TouchMove(1, p.second);
  }
  f.Frames();
}

TEST(PinchGestureTest, ReportsTheScaleRatioOfTheFingersDistance) {
  GestureFixture f;
  auto pinch = f.Add<PinchGestureRecognizer>("pinch");
  // Starts at 1 because that is the scale before any report; the deltas then lead from 1 to the
  // current scale.
  float summed = 1.0f;
  pinch->OnRecognized.Add([&](GestureRecognizer&) { summed += pinch->DeltaScale(); });
  const glm::vec2 c(400, 300);
  PlaceBoth(f, Fingers(c, 100, 0), true);
  PlaceBoth(f, Fingers(c, 105, 0), false);
  EXPECT_EQ(pinch->State(), GestureState::Possible) << "below its minimum change";
  // The first step, 110, is exactly the default minimum of 10 px away from 100, which is enough to
  // begin.
  for (int i = 1; i <= 10; ++i) PlaceBoth(f, Fingers(c, 100 + 10.0f * i, 0), false);
  EXPECT_EQ(pinch->State(), GestureState::Changed);
  EXPECT_FLOAT_EQ(pinch->Scale(), 2.0f);
  EXPECT_NEAR(summed, 2.0f, 1e-5) << "the deltas add up to the scale";
  PlaceBoth(f, Fingers(c, 50, 0), false);
  EXPECT_FLOAT_EQ(pinch->Scale(), 0.5f);
  InputInjector::TouchUp(1, Fingers(c, 50, 0).second);
  f.Frames();
  EXPECT_EQ(pinch->State(), GestureState::Ended);
  EXPECT_EQ(f.log.front(), "pinch:began");
  EXPECT_EQ(f.log.back(), "pinch:ended");
}

TEST(RotationGestureTest, FollowsTheTurnOfTheLineBetweenTheFingersAcrossTheHalfTurn) {
  GestureFixture f;
  auto rotation = f.Add<RotationGestureRecognizer>("rotation");
  const glm::vec2 c(200, 200);
  PlaceBoth(f, Fingers(c, 120, 170), true);
  PlaceBoth(f, Fingers(c, 120, 173), false);
  EXPECT_EQ(rotation->State(), GestureState::Possible);
  // Past 180 the measured angle jumps to the negative side, 190 reading as -170, while the sum of
  // the steps must run on to 260 - 170 = 90.
  for (int deg = 180; deg <= 260; deg += 10)
    PlaceBoth(f, Fingers(c, 120, static_cast<float>(deg)), false);
  EXPECT_EQ(rotation->State(), GestureState::Changed);
  EXPECT_NEAR(rotation->Rotation(), 90.0f, 1e-3);
  EXPECT_NEAR(rotation->DeltaRotation(), 10.0f, 1e-3);
  PlaceBoth(f, Fingers(c, 120, 200), false);  // clockwise back
  EXPECT_NEAR(rotation->Rotation(), 30.0f, 1e-3);
}

TEST(TwoFingerGestureTest, PinchAndRotationShareTheFingersOnlyWhenAllowed) {
  for (bool together : {false, true}) {
    SCOPED_TRACE(together ? "simultaneous" : "exclusive");
    GestureFixture f;
    auto pinch = f.Add<PinchGestureRecognizer>("pinch");
    auto rotation = f.Add<RotationGestureRecognizer>("rotation");
    if (together) rotation->RecognizeSimultaneouslyWith(pinch);
    const glm::vec2 c(300, 300);
    PlaceBoth(f, Fingers(c, 100, 0), true);
    PlaceBoth(f, Fingers(c, 140, 0), false);   // spread first: the pinch begins
    PlaceBoth(f, Fingers(c, 140, 30), false);  // then turn
    if (together) {
      EXPECT_EQ(f.log, (Log{"pinch:began", "pinch:changed", "rotation:began"}));
    } else {
      // The rotation fails as soon as the pinch begins, before any turn. The turn keeps the
      // distance at 140, yet the pinch reports a change because its fingers moved.
      EXPECT_EQ(f.log, (Log{"pinch:began", "rotation:failed", "pinch:changed"}));
    }
  }
}

}  // namespace
}  // namespace engine

// The namespaces close before this macro and open again after it, so that it expands at global
// scope, where C++ requires a replaced operator new to be.
ORLIN_DEFINE_COUNTING_ALLOCATOR();

namespace engine {
namespace {

TEST(TwoFingerGestureTest, RunningGesturesAllocateNothingPerFrame) {
  GestureFixture f;
  // Made without the fixture's Add, whose logging callback builds strings and would allocate on
  // state changes.
  auto pinch = std::make_shared<PinchGestureRecognizer>();
  auto rotation = std::make_shared<RotationGestureRecognizer>();
  rotation->RecognizeSimultaneouslyWith(pinch);
  float scale = 0.0f;
  pinch->OnRecognized.Add([&](GestureRecognizer&) { scale = pinch->Scale(); });
  f.manager->AddRecognizer(pinch);
  f.manager->AddRecognizer(rotation);
  const glm::vec2 c(300, 300);
  PlaceBoth(f, Fingers(c, 100, 0), true);
  // One step passes both minimums, 50 px against 10 and 20 degrees against 5, so both gestures run
  // before counting starts.
  PlaceBoth(f, Fingers(c, 150, 20), false);
  ASSERT_TRUE(pinch->IsActive());
  ASSERT_TRUE(rotation->IsActive());
  std::int64_t allocations = 0;
  for (int i = 1; i <= 20; ++i) {
    PlaceBoth(f, Fingers(c, 150.0f + static_cast<float>(i), 20.0f + static_cast<float>(i)), false);
    // The frame itself (input queue, engine) may allocate; the manager's own pass must not.
    test::StartCountingAllocations();
    f.manager->Tick();
    allocations += test::StopCountingAllocations();
  }
  EXPECT_EQ(allocations, 0);
  // The pinch begins at about 1.5 and finishes at 170 / 100 = 1.7, so a larger value shows that
  // reports kept coming during the loop.
  EXPECT_GT(scale, 1.5f);
}

}  // namespace
}  // namespace engine
