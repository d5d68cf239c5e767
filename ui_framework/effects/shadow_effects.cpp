/*
 * Builds shadows and outlines whose alpha can be eased by a factor. Both classes get their alpha
 * from SoftShadowAlpha. The outline repeats a pass that reads the mesh as a triangle list, adds
 * shifted copies and writes the result back, so each pass outlines the output of the one before.
 */
#include "ui_framework/effects/shadow_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/ui/text/text.h"

ORLIN_DEFINE_TYPE(Quarn::AdvancedShadow, engine::Shadow, "Quarn.UI.AdvancedShadow")
ORLIN_DEFINE_TYPE(Quarn::AdvancedOutline, engine::Outline, "Quarn.UI.AdvancedOutline")

namespace Quarn {

void AdvancedShadow::Reflect(engine::ClassBuilder<AdvancedShadow>& b) {
  b.Field<&AdvancedShadow::alphaFactor>("alphaFactor");
}

void AdvancedOutline::Reflect(engine::ClassBuilder<AdvancedOutline>& b) {
  b.Field<&AdvancedOutline::alphaFactor>("alphaFactor")
      .Field<&AdvancedOutline::iterations>("iterations")
      .Field<&AdvancedOutline::nicerOutline>("nicerOutline");
}

std::uint8_t SoftShadowAlpha(std::uint8_t effectAlpha, std::uint8_t vertexAlpha,
                             bool useGraphicAlpha, float alphaFactor) {
  if (!useGraphicAlpha) return effectAlpha;
  // Worked in int, so the product cannot overflow a byte: 128 and 128 give 64. A factor of 2 then
  // squares the share, 64/255, and leaves 16; factors below 1 strengthen the shadow instead.
  int a = effectAlpha * vertexAlpha / 255;
  if (alphaFactor != 1.0f) {
    const float eased = std::pow(static_cast<float>(a) / 255.0f, alphaFactor) * 255.0f;
    // A factor that is not a number (or gives one) leaves no shadow rather than garbage.
    a = std::isfinite(eased) ? static_cast<int>(std::clamp(eased, 0.0f, 255.0f)) : 0;
  }
  return static_cast<std::uint8_t>(a);
}

std::uint8_t AdvancedShadow::ShadowAlpha(std::uint8_t effectAlpha, std::uint8_t vertexAlpha) const {
  return SoftShadowAlpha(effectAlpha, vertexAlpha, UseGraphicAlpha(), alphaFactor);
}

void AdvancedShadow::ModifyMesh(engine::VertexHelper& vh) {
  engine::Shadow::ModifyMesh(vh);
}

std::uint8_t AdvancedOutline::ShadowAlpha(std::uint8_t effectAlpha,
                                          std::uint8_t vertexAlpha) const {
  return SoftShadowAlpha(effectAlpha, vertexAlpha, UseGraphicAlpha(), alphaFactor);
}

float AdvancedOutline::SizeFactor() const {
  const auto* text = Node() ? Node()->GetComponent<engine::Text>() : nullptr;
  if (!text || !text->ResizeTextForBestFit()) return 1.0f;
  // A maximum of 1 or less leaves nothing to divide by: the outline keeps its distance.
  const float below = text->ResizeTextMaxSize() - 1.0f;
  if (!(below > 0.0f)) return 1.0f;
  // Scales the distance with the fitted font size: size 20 with a maximum of 41 gives 0.5, so
  // smaller text gets a thinner outline.
  return text->Layout().fontSize / below;
}

void AdvancedOutline::ModifyMesh(engine::VertexHelper& vh) {
  const int perSource = nicerOutline ? 9 : 5;
  int count = vh.CurrentIndexCount();  // the triangle list's size
  for (int i = 0; i < iterations; ++i) {
    // Growth is geometric: one quad has 6 indices, then 30, then 150 with the plain outline. The
    // size is checked before a pass, in 64 bits so the product cannot overflow.
    if (static_cast<long long>(count) * perSource > kMaxVertices) break;
    Iterate(vh);
    count = vh.CurrentIndexCount();
  }
}

void AdvancedOutline::Iterate(engine::VertexHelper& vh) {
  vh.GetUIVertexStream(verts_);
  const int n = static_cast<int>(verts_.size());
  const float k = SizeFactor();
  verts_.reserve(static_cast<std::size_t>(n) * (nicerOutline ? 9 : 5));
  // Shortens the diagonal copies to about the reach of the straight ones: for a distance of (1,
  // 1), 0.71 each way is about 1.0 along the diagonal.
  const float f = nicerOutline ? 0.71f : 1.0f;
  const glm::vec2 d = EffectDistance();
  const float dx = k * d.x * f, dy = k * d.y * f;
  const engine::Color32 c = engine::ToColor32(EffectColor());
  // Each call works on the block of n vertices that the call before it added, so the ranges must
  // follow one another without gaps. Four calls make 5n vertices, eight make 9n, matching the
  // reserve above.
  ApplyShadow(verts_, c, 0, n, dx, dy);
  ApplyShadow(verts_, c, n, 2 * n, dx, -dy);
  ApplyShadow(verts_, c, 2 * n, 3 * n, -dx, dy);
  ApplyShadow(verts_, c, 3 * n, 4 * n, -dx, -dy);
  if (nicerOutline) {
    ApplyShadow(verts_, c, 4 * n, 5 * n, k * d.x, 0.0f);
    ApplyShadow(verts_, c, 5 * n, 6 * n, -k * d.x, 0.0f);
    ApplyShadow(verts_, c, 6 * n, 7 * n, 0.0f, k * d.y);
    ApplyShadow(verts_, c, 7 * n, 8 * n, 0.0f, -k * d.y);
  }
  // The stream already contains the source triangles, so the old mesh must go first or they would
  // be there twice.
  vh.Clear();
  vh.AddUIVertexTriangleStream(verts_);
}

}  // namespace Quarn
