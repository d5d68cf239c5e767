/*
 * Straightens curves by rewriting the tangents on a copy of their keys, and filters tween delays.
 */
#include "foundation/ui/animation_curve_extension.h"

#include <vector>

namespace Quarn {

void AnimationCurveExtension::MakeLinear(engine::AnimationCurve& curve) {
  std::vector<engine::Keyframe> keys = curve.Keys();
  // Keys at (0, 0) and (2, 4) both get the slope 4 / 2 = 2 between them.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0)
      keys[i].inTangent = (keys[i].value - keys[i - 1].value) / (keys[i].time - keys[i - 1].time);
    if (i + 1 < keys.size())
      keys[i].outTangent = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
  }
  curve.SetKeys(std::move(keys));
}

void GlideTweenExtension::SetDelay(engine::Tween& tween, float delay) {
  if (delay >= 0.0f) tween.SetDelay(delay);
}

}  // namespace Quarn
