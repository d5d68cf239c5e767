// Fades a graphic's tint to a target colour over a duration, advanced in the frame's Animation
// phase on unscaled (or game) time. A new fade of the same graphic starts from its current tint
// and replaces the running one; a duration of zero sets the tint at once.
#pragma once

#include "engine/ui/graphic.h"

namespace engine {

class TintFader {
 public:
  TintFader() = delete;
  // `useAlpha` false keeps the tint's current alpha; `ignoreTimeScale` runs on unscaled time.
  static void CrossFade(Graphic* graphic, const Color& target, float duration, bool ignoreTimeScale,
                        bool useAlpha = true);
  // Whether a fade of `graphic` is running.
  static bool IsFading(const Graphic* graphic);
  // Stops the running fade of `graphic`, leaving the tint where it is.
  static void Stop(const Graphic* graphic);
};

}  // namespace engine
