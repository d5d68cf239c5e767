/*
 * Mixes 32-bit colours by widening them to floats, calculating there and narrowing through
 * ToColor32, whose clamp catches sums and differences outside 0..1.
 */
#include "foundation/ui/color_extension.h"

#include <algorithm>
#include <cmath>

namespace Quarn {

namespace {
float Clamp01(float v) {
  // A NaN compares false with both bounds and would pass through std::clamp, so it is caught
  // first.
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

engine::Color ColorExtension::ToColor(engine::Color32 c) {
  return engine::Color(c) / 255.0f;
}

engine::Color32 ColorExtension::ToColor32(const engine::Color& c) {
  engine::Color32 out;
  // Truncates: 0.5 * 255 = 127.5 becomes 127.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(Clamp01(c[i]) * 255.0f);
  return out;
}

engine::Color ColorExtension::Multiply(const engine::Color& lhs, const engine::Color& rhs) {
  return lhs * rhs;
}

engine::Color32 ColorExtension::Multiply(engine::Color32 lhs, engine::Color32 rhs) {
  return ToColor32(ToColor(lhs) * ToColor(rhs));
}

engine::Color32 ColorExtension::Add(engine::Color32 lhs, engine::Color32 rhs) {
  return ToColor32(ToColor(lhs) + ToColor(rhs));
}

engine::Color32 ColorExtension::Subtract(engine::Color32 lhs, engine::Color32 rhs,
                                         bool subtractAlpha) {
  engine::Color32 out = ToColor32(ToColor(lhs) - ToColor(rhs));
  // Subtracting two opaque colours gives alpha 0, an invisible result, so the left alpha is put
  // back.
  if (!subtractAlpha) out.a = lhs.a;
  return out;
}

engine::Color32 ColorExtension::Blend(engine::Color32 lhs, engine::Color32 rhs, float blend) {
  const float t = Clamp01(blend);
  // This form gives each end exactly at 0 and 1.
  return ToColor32(ToColor(lhs) * (1.0f - t) + ToColor(rhs) * t);
}

}  // namespace Quarn
