/*
 * Turning a curve into a polyline must set the tangents on both sides of a segment to its slope
 * and make evaluation run straight between the keys. The second test covers a tween's delay, which
 * unusable values must leave as it was.
 */
#include "foundation/ui/animation_curve_extension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/testing/headless_app.h"

namespace Quarn {
namespace {

TEST(AnimationCurveExtensionTest, MakeLinearGivesAPolylineThroughTheKeys) {
  struct Tangents {
    float in, out;
  };
  struct Case {
    const char* name;
    std::vector<engine::Keyframe> keys;
    std::vector<Tangents> want;
  };
  // Keys are time, value, in tangent, out tangent. From (1, 2) to (3, 1) the slope is -1 / 2 =
  // -0.5, expected on both ends of that segment. The first in tangent and the last out tangent
  // border no segment, so 7 and 9 survive.
  const Case cases[] = {
      {"a rise and a plateau",
       {{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 2, 0, 0}},
       {{0, 2}, {2, 0}, {0, 0}}},
      {"the outer tangents are kept",
       {{0, 0, 7, 5}, {1, 2, 0, 0}, {3, 1, 0, 9}},
       {{7, 2}, {2, -0.5f}, {-0.5f, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::AnimationCurve curve(c.keys);
    AnimationCurveExtension::MakeLinear(curve);
    const auto& k = curve.Keys();
    ASSERT_EQ(k.size(), c.want.size());
    for (std::size_t i = 0; i < k.size(); ++i) {
      EXPECT_FLOAT_EQ(k[i].inTangent, c.want[i].in) << i;
      EXPECT_FLOAT_EQ(k[i].outTangent, c.want[i].out) << i;
    }
    // Between keys the curve now runs straight.
    for (std::size_t i = 0; i + 1 < c.keys.size(); ++i) {
      const float t = (c.keys[i].time + c.keys[i + 1].time) / 2;
      EXPECT_NEAR(curve.Evaluate(t), (c.keys[i].value + c.keys[i + 1].value) / 2, 1e-5f) << t;
    }
  }
}

TEST(GlideTweenExtensionTest, SetDelayIgnoresNegativeAndNanDelays) {
  engine::HeadlessApp app;
  auto tween = engine::Tween::Create(1.0);
  GlideTweenExtension::SetDelay(*tween, 0.75f);
  EXPECT_DOUBLE_EQ(tween->Delay(), 0.75);
  GlideTweenExtension::SetDelay(*tween, -1.0f);
  // NaN fails every ordered comparison, so it is tried apart from the negative delay.
  GlideTweenExtension::SetDelay(*tween, std::nanf(""));
  EXPECT_DOUBLE_EQ(tween->Delay(), 0.75);
  EXPECT_EQ(app.Log().Count(engine::LogType::Warning), 0u);
}

}  // namespace
}  // namespace Quarn
