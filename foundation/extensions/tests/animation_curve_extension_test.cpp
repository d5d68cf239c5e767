/*
 * Checks that MakeLinear gives a curve straight segments between its keys, and that a tween's
 * delay changes only for a usable number.
 */
#include "foundation/extensions/animation_curve_extension.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/testing/headless_app.h"

namespace Quarn {
namespace {

TEST(AnimationCurveExtensionTest, MakeLinearGivesAPolylineThroughTheKeys) {
  engine::AnimationCurve curve({{0, 0, 7, 5}, {1, 2, 0, 0}, {3, 1, 0, 9}});
  AnimationCurveExtension::MakeLinear(curve);
  const auto& k = curve.Keys();
  EXPECT_FLOAT_EQ(k[0].inTangent, 7.0f) << "the first incoming tangent is kept";
  // Each inner tangent is the slope to the neighbouring key: (2 - 0) / (1 - 0) = 2, then (1 - 2) /
  // (3 - 1) = -0.5.
  EXPECT_FLOAT_EQ(k[0].outTangent, 2.0f);
  EXPECT_FLOAT_EQ(k[1].inTangent, 2.0f);
  EXPECT_FLOAT_EQ(k[1].outTangent, -0.5f);
  EXPECT_FLOAT_EQ(k[2].inTangent, -0.5f);
  EXPECT_FLOAT_EQ(k[2].outTangent, 9.0f) << "the last outgoing tangent is kept";
  struct Case {
    float time, value;
  };
  // Points within both segments, for example 2 - 0.5 * (2.5 - 1) = 1.25.
  for (const Case c : {Case{0.25f, 0.5f}, Case{0.5f, 1.0f}, Case{2.0f, 1.5f}, Case{2.5f, 1.25f}})
    EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f) << c.time;
}

TEST(GlideTweenExtensionTest, SetDelayIgnoresNegativeAndNanDelays) {
  engine::HeadlessApp app;
  auto tween = engine::Tween::Create(1.0);
  GlideTweenExtension::SetDelay(*tween, 0.75f);
  EXPECT_DOUBLE_EQ(tween->Delay(), 0.75);
  // Both calls must leave 0.75 in place, and without a warning.
  GlideTweenExtension::SetDelay(*tween, -1.0f);
  GlideTweenExtension::SetDelay(*tween, std::nanf(""));
  EXPECT_DOUBLE_EQ(tween->Delay(), 0.75);
  EXPECT_EQ(app.Log().Count(engine::LogType::Warning), 0u);
}

}  // namespace
}  // namespace Quarn
