/*
 * Pins down how a curve turns a time into a value: Hermite interpolation between keys, wrapping
 * outside them, and the fallbacks for bad input. Expected values are worked out by hand, so a
 * change in the formula shows up as a number. Key editing is checked through the indices the calls
 * return, because adding or moving a key can shift the others.
 */
#include "engine/anim/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/testing/headless_app.h"

namespace engine {
namespace {

// The keys of `sloped` are given last first, so its values also depend on the constructor sorting
// them. At time 0.5 the segment is a quarter done: 0.140625 * 2 * 2 + 0.15625 * 4 = 1.1875.
TEST(AnimationCurveTest, HermiteSegmentsMatchHandComputedValues) {
  // Flat tangents: the smooth step 3t^2 - 2t^3.
  const AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});
  // A slope of 2 leaving the first key over a segment of length 2:
  // h00*0 + h10*dt*2 + h01*4 + h11*dt*0, at t = 0.5: 0.125*2*2 + 0.5*4 = 2.5.
  const AnimationCurve sloped({{2, 4, 0, 0}, {0, 0, 0, 2}});
  struct Case {
    const AnimationCurve* curve;
    float time;
    float expected;
  };
  const Case cases[] = {
      {&flat, 0.0f, 0.0f},   {&flat, 0.25f, 0.15625f}, {&flat, 0.5f, 0.5f},   {&flat, 1.0f, 1.0f},
      {&sloped, 1.0f, 2.5f}, {&sloped, 0.5f, 1.1875f}, {&sloped, 2.0f, 4.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(c.curve->Evaluate(c.time), c.expected, 1e-5f) << "t = " << c.time;
}

TEST(AnimationCurveTest, WrapModesMapTimesOutsideTheKeys) {
  // On this line value equals time, so each expected value is simply the wrapped time. PingPong at
  // 1.25 runs back from 1 to 0.75, and at 2.25 it is on its way up again at 0.25.
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
  struct Case {
    WrapMode mode;
    float time;
    float expected;
  };
  const Case cases[] = {
      {WrapMode::Clamp, 2.5f, 1.0f},      {WrapMode::Clamp, -3.0f, 0.0f},
      {WrapMode::Loop, 1.25f, 0.25f},     {WrapMode::Loop, -0.25f, 0.75f},
      {WrapMode::Loop, 3.5f, 0.5f},       {WrapMode::PingPong, 1.25f, 0.75f},
      {WrapMode::PingPong, 2.25f, 0.25f}, {WrapMode::PingPong, -0.25f, 0.25f},
  };
  for (const auto& c : cases) {
    curve.SetPreWrapMode(c.mode);
    curve.SetPostWrapMode(c.mode);
    EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f)
        << "mode " << static_cast<int>(c.mode) << " t = " << c.time;
  }
}

TEST(AnimationCurveTest, KeysStayInTimeOrderThroughAddMoveAndRemove) {
  AnimationCurve curve;
  EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 0);
  EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
  EXPECT_EQ(curve.AddKey(0.5f, 5.0f), 1);
  EXPECT_EQ(curve.AddKey(0.5f, 7.0f), -1) << "a second key at one time is refused";
  // The times were 0, 0.5 and 1; moving the middle one to 2 puts it last, hence index 2.
  EXPECT_EQ(curve.MoveKey(1, Keyframe{2.0f, 20.0f, 0, 0}), 2);
  ASSERT_EQ(curve.Length(), 3u);
  EXPECT_FLOAT_EQ(curve.Keys()[1].time, 1.0f);
  EXPECT_FLOAT_EQ(curve.Keys()[2].value, 20.0f);
  // The refused move returns the key's old index and leaves it at time 2.
  EXPECT_EQ(curve.MoveKey(2, Keyframe{0.0f, 1.0f, 0, 0}), 2) << "moving onto another key's time";
  EXPECT_EQ(curve.MoveKey(7, Keyframe{}), -1);
  EXPECT_TRUE(curve.RemoveKey(0));
  EXPECT_FALSE(curve.RemoveKey(5));
  // Keys remain at times 1 and 2, so the duration is the span between them, not the last time.
  // Time 0 is before the first key and gets its value, 10.
  EXPECT_FLOAT_EQ(curve.Duration(), 1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 10.0f);
}

TEST(AnimationCurveTest, BadInputWarnsAndGivesZero) {
  HeadlessApp app;
  const AnimationCurve empty;
  EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
  EXPECT_TRUE(app.Log().Contains(LogType::Warning, "without keys"));
  const AnimationCurve line = AnimationCurve::Linear(0, 1, 1, 2);
  EXPECT_EQ(line.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_TRUE(app.Log().Contains(LogType::Warning, "NaN time"));
  // The key with a NaN time is dropped, and the single key left gives its value at every time.
  const AnimationCurve dropped({{std::nanf(""), 3, 0, 0}, {0, 1, 0, 0}});
  EXPECT_EQ(dropped.Length(), 1u);
  EXPECT_FLOAT_EQ(dropped.Evaluate(5.0f), 1.0f);
}

TEST(AnimationCurveTest, InfiniteTangentHoldsTheLeftValue) {
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite tangent on the segment turns it into a step; the new value appears exactly at the
  // right key.
  const AnimationCurve step({{0, 1, 0, inf}, {1, 3, inf, 0}});
  EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 1.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 3.0f);
}

}  // namespace
}  // namespace engine
