// Arithmetic on 32-bit colours through their float forms (what the vertex-colour effects use
// to mix colours). A 32-bit colour becomes a float colour by dividing each byte by 255; a float
// colour becomes a 32-bit colour by clamping each channel to 0..1, multiplying by 255 and
// cutting off the fraction. A channel that is not a number becomes 0.
#pragma once

#include "engine/ui/graphic.h"

namespace Quarn {

class ColorExtension {
 public:
  static engine::Color ToColor(engine::Color32 c);
  static engine::Color32 ToColor32(const engine::Color& c);

  // Channel-wise product, not clamped.
  static engine::Color Multiply(const engine::Color& lhs, const engine::Color& rhs);
  // Channel-wise product of the float forms, alpha too.
  static engine::Color32 Multiply(engine::Color32 lhs, engine::Color32 rhs);
  // Channel-wise sum of the float forms, clamped, alpha too.
  static engine::Color32 Add(engine::Color32 lhs, engine::Color32 rhs);
  // Channel-wise difference, clamped; the alpha is `lhs`'s unless `subtractAlpha`.
  static engine::Color32 Subtract(engine::Color32 lhs, engine::Color32 rhs,
                                  bool subtractAlpha = false);
  // From `lhs` (0) to `rhs` (1), `blend` clamped to 0..1 (not a number: 0).
  static engine::Color32 Blend(engine::Color32 lhs, engine::Color32 rhs, float blend);
};

}  // namespace Quarn
