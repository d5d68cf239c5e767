/*
 * Checks the easing formulas against fixed values at progress 0, 0.5 and 1, and the pairing of
 * easings with their time reverse. Both tests walk a table and label a failure with the easing's
 * number.
 */
#include "engine/tween/easing.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(EasingTest, StandardEquationsAtStartMiddleAndEnd) {
  struct Case {
    EaseType type;
    float at0, at05, at1;
  };
  // The middle column tells the curves apart, as most of them share their ends. An In and its Out
  // add up to 1 there, such as 0.25 and 0.75 for the quadratics, because one is the other turned
  // about the centre. The InOut rows read 0.5, where their second branch takes over from the
  // first.
  const Case cases[] = {
      {EaseType::Linear, 0.0f, 0.5f, 1.0f},          {EaseType::SineIn, 0.0f, 0.292893f, 1.0f},
      {EaseType::SineOut, 0.0f, 0.707107f, 1.0f},    {EaseType::SineInOut, 0.0f, 0.5f, 1.0f},
      {EaseType::QuadIn, 0.0f, 0.25f, 1.0f},         {EaseType::QuadOut, 0.0f, 0.75f, 1.0f},
      {EaseType::QuadInOut, 0.0f, 0.5f, 1.0f},       {EaseType::CubicIn, 0.0f, 0.125f, 1.0f},
      {EaseType::CubicOut, 0.0f, 0.875f, 1.0f},      {EaseType::CubicInOut, 0.0f, 0.5f, 1.0f},
      {EaseType::QuartIn, 0.0f, 0.0625f, 1.0f},      {EaseType::QuartOut, 0.0f, 0.9375f, 1.0f},
      {EaseType::QuartInOut, 0.0f, 0.5f, 1.0f},      {EaseType::QuintIn, 0.0f, 0.03125f, 1.0f},
      {EaseType::QuintOut, 0.0f, 0.96875f, 1.0f},    {EaseType::QuintInOut, 0.0f, 0.5f, 1.0f},
      {EaseType::ExpoIn, 0.0f, 0.03125f, 1.0f},      {EaseType::ExpoOut, 0.0f, 0.96875f, 1.0f},
      {EaseType::ExpoInOut, 0.0f, 0.5f, 1.0f},       {EaseType::CircIn, 0.0f, 0.133975f, 1.0f},
      {EaseType::CircOut, 0.0f, 0.866025f, 1.0f},    {EaseType::CircInOut, 0.0f, 0.5f, 1.0f},
      {EaseType::ElasticIn, 0.0f, -0.015625f, 1.0f}, {EaseType::ElasticOut, 0.0f, 1.015625f, 1.0f},
      {EaseType::ElasticInOut, 0.0f, 0.5f, 1.0f},    {EaseType::BackIn, 0.0f, -0.087698f, 1.0f},
      {EaseType::BackOut, 0.0f, 1.087697f, 1.0f},    {EaseType::BackInOut, 0.0f, 0.5f, 1.0f},
      {EaseType::BounceIn, 0.0f, 0.234375f, 1.0f},   {EaseType::BounceOut, 0.0f, 0.765625f, 1.0f},
      {EaseType::BounceInOut, 0.0f, 0.5f, 1.0f},     {EaseType::Punch, 0.0f, -0.027063f, 0.0f},
  };
  for (const auto& c : cases) {
    // Adds the easing's number to any failure below, since the loop gives the three checks the
    // same source lines for every row.
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_NEAR(Ease(c.type, 0.0f), c.at0, 1e-5f);
    EXPECT_NEAR(Ease(c.type, 0.5f), c.at05, 1e-5f);
    EXPECT_NEAR(Ease(c.type, 1.0f), c.at1, 1e-5f);
  }
}

TEST(EasingTest, InverseSwapsInAndOutOnly) {
  struct Case {
    EaseType type, inverse;
  };
  // Takes pairs from both numeric ranges of InverseEase, in both directions, plus the values it
  // must return unchanged: an InOut, Linear, Punch and AnimationCurve.
  const Case cases[] = {
      {EaseType::SineIn, EaseType::SineOut},
      {EaseType::QuintOut, EaseType::QuintIn},
      {EaseType::ElasticIn, EaseType::ElasticOut},
      {EaseType::BounceOut, EaseType::BounceIn},
      {EaseType::BackIn, EaseType::BackOut},
      {EaseType::CircInOut, EaseType::CircInOut},
      {EaseType::Linear, EaseType::Linear},
      {EaseType::Punch, EaseType::Punch},
      {EaseType::AnimationCurve, EaseType::AnimationCurve},
  };
  for (const auto& c : cases) EXPECT_EQ(InverseEase(c.type), c.inverse) << static_cast<int>(c.type);
}

}  // namespace
}  // namespace engine
