// Helpers on animation curves and tweens.
#pragma once

#include "engine/anim/animation_curve.h"
#include "engine/tween/tween.h"

namespace Quarn {

class AnimationCurveExtension {
 public:
  // Turns the curve into a polyline through its keys: each inner tangent becomes the slope to
  // the neighbouring key on its side. The first key's incoming and the last key's outgoing
  // tangent keep their values.
  static void MakeLinear(engine::AnimationCurve& curve);
};

class GlideTweenExtension {
 public:
  // Re-times a tween that already exists; a negative delay (or not a number) changes nothing.
  static void SetDelay(engine::Tween& tween, float delay);
};

}  // namespace Quarn
