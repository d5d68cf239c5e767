/*
 * Turns linear progress into eased progress, with a formula for each easing number, and finds the
 * easing that mirrors another in time. The power easings share three helpers that take the
 * exponent, and the three bounce easings are all folded out of one function. Nothing is stored
 * between calls, so a result depends on the arguments alone. The mirroring works from the numeric
 * order of the enum and not from the curves, so the enum and that arithmetic have to change
 * together.
 */
#include "engine/tween/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;

float PowIn(float t, int n) {
  return std::pow(t, static_cast<float>(n));
}
// PowIn turned about the centre, 1 - PowIn(1 - t): the cubic at 0.5 gives 1 - 0.125 = 0.875.
float PowOut(float t, int n) {
  return 1.0f - std::pow(1.0f - t, static_cast<float>(n));
}
// The factor 2^(n-1) makes the first half arrive at exactly 0.5, where the second half takes over:
// for n = 2, 2 * 0.25 = 0.5 on one side and 1 - 1/2 = 0.5 on the other.
float PowInOut(float t, int n) {
  const float p = static_cast<float>(n);
  return t < 0.5f ? std::pow(2.0f, p - 1.0f) * std::pow(t, p)
                  : 1.0f - std::pow(-2.0f * t + 2.0f, p) / 2.0f;
}

// Four parabolas, each shifted to its own lowest point. As n equals d squared, every arc reaches 1
// at its borders, so the pieces join without a jump. At t = 0.5 the second arc applies: t becomes
// about -0.04545, n * t * t is 0.015625, and the result is 0.765625.
float BounceOut(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float Ease(EaseType type, float t) {
  switch (type) {
    case EaseType::Linear:
    case EaseType::AnimationCurve:
      return t;
    case EaseType::SineIn:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case EaseType::SineOut:
      return std::sin(t * kPi / 2.0f);
    case EaseType::SineInOut:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case EaseType::QuadIn:
      return PowIn(t, 2);
    case EaseType::QuadOut:
      return PowOut(t, 2);
    case EaseType::QuadInOut:
      return PowInOut(t, 2);
    case EaseType::CubicIn:
      return PowIn(t, 3);
    case EaseType::CubicOut:
      return PowOut(t, 3);
    case EaseType::CubicInOut:
      return PowInOut(t, 3);
    case EaseType::QuartIn:
      return PowIn(t, 4);
    case EaseType::QuartOut:
      return PowOut(t, 4);
    case EaseType::QuartInOut:
      return PowInOut(t, 4);
    case EaseType::QuintIn:
      return PowIn(t, 5);
    case EaseType::QuintOut:
      return PowOut(t, 5);
    case EaseType::QuintInOut:
      return PowInOut(t, 5);
    case EaseType::ExpoIn:
      // The formula alone gives 2^-10, about 0.001, at t = 0, so the start is pinned to 0; ExpoOut
      // pins its end for the same reason.
      return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case EaseType::ExpoOut:
      return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case EaseType::ExpoInOut:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case EaseType::CircIn:
      // Rounding, or a t beyond 1, could make the radicand negative and the root NaN; the max
      // holds it at 0.
      return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case EaseType::CircOut:
      return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case EaseType::CircInOut:
      return t < 0.5f
                 ? (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t))) / 2.0f
                 : (std::sqrt(std::max(0.0f, 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f))) + 1.0f) /
                       2.0f;
    case EaseType::ElasticIn: {
      // The decaying sine does not land exactly on 0 and 1 at the ends, so both are returned
      // outright.
      if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
      const float c = 2.0f * kPi / 3.0f;
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
    }
    case EaseType::ElasticOut: {
      if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
      const float c = 2.0f * kPi / 3.0f;
      return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
    }
    case EaseType::ElasticInOut: {
      if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
      const float c = 2.0f * kPi / 4.5f;
      const float s = std::sin((20.0f * t - 11.125f) * c);
      return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) / 2.0f
                      : std::pow(2.0f, -20.0f * t + 10.0f) * s / 2.0f + 1.0f;
    }
    case EaseType::Punch:
      // Unlike the elastic easings, both ends are 0: the target swings about its start value and
      // comes back to it.
      if (t <= 0.0f || t >= 1.0f) return 0.0f;
      return std::pow(2.0f, -10.0f * t) * std::sin(t * 2.0f * kPi / 0.3f);
    case EaseType::BackIn:
      return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case EaseType::BackOut: {
      const float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case EaseType::BackInOut: {
      const float c = kBack * 1.525f;
      return t < 0.5f
                 ? (std::pow(2.0f * t, 2.0f) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                 : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) /
                       2.0f;
    }
    case EaseType::BounceIn:
      // BounceOut turned about the centre; BounceInOut below squeezes this form into its first
      // half and BounceOut into its second.
      return 1.0f - BounceOut(1.0f - t);
    case EaseType::BounceOut:
      return BounceOut(t);
    case EaseType::BounceInOut:
      return t < 0.5f ? (1.0f - BounceOut(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + BounceOut(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached by a number that names no enumerator, which therefore runs as linear.
  return t;
}

EaseType InverseEase(EaseType type) {
  const int n = static_cast<int>(type);
  // Families of In, Out, InOut from SineIn (1) to CircInOut (21), then Elastic (22..24), Back
  // (26..28) and Bounce (29..31): In and Out are the first two of each family of three.
  const auto swapIn = [](int first, int value) {
    if (value == first) return first + 1;
    if (value == first + 1) return first;
    return value;
  };
  // Integer division finds the first member of the family: QuintOut is 14, 1 + 13 / 3 * 3 = 13, so
  // it swaps with 13, QuintIn. Number 25, Punch, lies between the two ranges and stays as it is.
  if (n >= 1 && n <= 24) return static_cast<EaseType>(swapIn(1 + (n - 1) / 3 * 3, n));
  if (n >= 26 && n <= 31) return static_cast<EaseType>(swapIn(26 + (n - 26) / 3 * 3, n));
  return type;
}

}  // namespace engine
