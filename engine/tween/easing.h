// The standard easing equations, by the numbers content stores for them.
#pragma once

namespace engine {

enum class EaseType : int {
  Linear = 0,
  SineIn,
  SineOut,
  SineInOut,
  QuadIn,
  QuadOut,
  QuadInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  QuartIn,
  QuartOut,
  QuartInOut,
  QuintIn,
  QuintOut,
  QuintInOut,
  ExpoIn,
  ExpoOut,
  ExpoInOut,
  CircIn,
  CircOut,
  CircInOut,
  ElasticIn,
  ElasticOut,
  ElasticInOut,
  Punch,
  BackIn,
  BackOut,
  BackInOut,
  BounceIn,
  BounceOut,
  BounceInOut,
  AnimationCurve,  // read from a curve; Ease() treats it as Linear
};

// The eased progress for progress `t` in [0, 1]. Back and elastic overshoot [0, 1]; Punch
// starts and ends at 0 (a decaying shake, scaled by the tween's end value).
float Ease(EaseType type, float t);

// The easing that runs `type` backwards in time (In and Out swap; the others stay).
EaseType InverseEase(EaseType type);

}  // namespace engine
