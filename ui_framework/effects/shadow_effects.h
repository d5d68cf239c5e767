// Shadow and outline effects with a softer alpha: the shadow's alpha can be raised to a power
// (`alphaFactor`), and the outline can repeat itself (each pass outlines the previous result)
// and draw eight copies instead of four for rounder corners. Outlines of best-fit texts shrink
// with the size the fit chose.
#pragma once

#include <cstdint>

#include "engine/ui/graphics/mesh_effect.h"

namespace Quarn {

class AdvancedShadow : public engine::Shadow {
 public:
  AdvancedShadow() = default;
  float alphaFactor = 1.0f;

  void ModifyMesh(engine::VertexHelper& vh) override;

  ORLIN_REFLECT(AdvancedShadow);

 protected:
  std::uint8_t ShadowAlpha(std::uint8_t effectAlpha, std::uint8_t vertexAlpha) const override;
};

class AdvancedOutline : public engine::Outline {
 public:
  // Each iteration multiplies the vertices by 5 (9 with `nicerOutline`); iterations stop before
  // the mesh would pass what one graphic may draw.
  static constexpr int kMaxVertices = 65536;

  AdvancedOutline() = default;
  float alphaFactor = 1.0f;
  int iterations = 1;
  bool nicerOutline = false;

  void ModifyMesh(engine::VertexHelper& vh) override;
  // The outline's scale: the best-fit size chosen over the largest best-fit size below the
  // maximum, for a best-fit text on the node; 1 otherwise.
  float SizeFactor() const;

  ORLIN_REFLECT(AdvancedOutline);

 protected:
  std::uint8_t ShadowAlpha(std::uint8_t effectAlpha, std::uint8_t vertexAlpha) const override;

 private:
  void Iterate(engine::VertexHelper& vh);
};

// The shadow alpha both effects use: effect × vertex / 255 (in whole numbers) when the
// graphic's alpha counts, then (a / 255) ^ factor × 255, cut to a whole number.
std::uint8_t SoftShadowAlpha(std::uint8_t effectAlpha, std::uint8_t vertexAlpha,
                             bool useGraphicAlpha, float alphaFactor);

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::AdvancedShadow)
ORLIN_DECLARE_TYPE(Quarn::AdvancedOutline)
