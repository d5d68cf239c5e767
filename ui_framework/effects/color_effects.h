// Vertex-colour effects: `ColorEffect` shades every vertex with a colour (which may follow the
// shading of the nearest colour effect above it), `Gradient` shades along a colour gradient over
// the whole mesh (global) or across each quad (local). Colours combine in 32 bits through
// ColorExtension.
#pragma once

#include <vector>

#include "engine/core/gradient.h"
#include "engine/core/object.h"
#include "engine/ui/graphics/mesh_effect.h"

namespace Quarn {

// How a vertex colour A combines with a colour B.
enum class Mode : int { Add = 0, Subtract = 1, AdditiveBlend = 2, Multiply = 3, Overwrite = 4 };
using GradientMode = Mode;
enum class GradientDirection : int { Vertical = 0, Horizontal = 1, Diagonal1 = 2, Diagonal2 = 3 };

// A combined with B: Add and Multiply per channel (clamped), Subtract the colour but not the
// alpha, AdditiveBlend the halfway mix, Overwrite B. Another value leaves A.
engine::Color32 CombineColors(engine::Color32 a, engine::Color32 b, Mode mode);

class ColorEffect : public engine::BaseMeshEffect {
 public:
  ColorEffect() = default;
  bool ignoreParent = true;
  engine::Color32 color{255, 255, 255, 255};
  Mode mode = Mode::Multiply;

  // The resulting colour: its own, or the parent effect's combined with its own by the
  // parent's mode.
  engine::Color32 Color();
  // The nearest colour effect above the node (looked for again after SetDirty or a parent
  // change).
  ColorEffect* ParentEffect();
  void SetDirty() { parentDirty_ = true; }

  void ModifyMesh(engine::VertexHelper& vh) override;

  ORLIN_REFLECT(ColorEffect);

 protected:
  void OnTransformParentChanged() override;

 private:
  engine::Color32 ColorOf(int depth);
  engine::Ref<ColorEffect> parentEffect_;
  bool parentDirty_ = true;
  std::vector<engine::UIVertex> verts_;
};

class Gradient : public engine::BaseMeshEffect {
 public:
  Gradient() = default;
  GradientDirection direction = GradientDirection::Vertical;
  GradientMode gradientMode = GradientMode::Multiply;
  engine::Gradient gradient;
  engine::Gradient horizontalGradient;  // carried, not drawn
  engine::Gradient verticalGradient;    // carried, not drawn
  bool global = true;
  bool flip = false;

  void ModifyMesh(engine::VertexHelper& vh) override;

  ORLIN_REFLECT(Gradient);

 private:
  void Shade(engine::UIVertex& v, float t) const;
  std::vector<engine::UIVertex> verts_;
};

}  // namespace Quarn

ORLIN_ENUM(Quarn::Mode, "Quarn.UI.ColorEffect.Mode")
ORLIN_ENUM(Quarn::GradientDirection, "Quarn.UI.GradientDirection")
ORLIN_DECLARE_TYPE(Quarn::ColorEffect)
ORLIN_DECLARE_TYPE(Quarn::Gradient)
