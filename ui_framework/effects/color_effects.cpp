/*
 * Recolours UI meshes vertex by vertex. Both effects read the mesh out as a vertex stream, change
 * only the colours and write the stream back in place of the old one. ColorEffect uses one colour
 * for the whole mesh, worked out by climbing the chain of effects above it, while Gradient gives
 * each vertex a position t from 0 to 1 and samples its gradient there. Both mix the result into
 * the existing vertex colour through CombineColors.
 */
#include "ui_framework/effects/color_effects.h"

#include <algorithm>
#include <limits>

#include "engine/core/scene_node.h"
#include "foundation/ui/color_extension.h"

ORLIN_DEFINE_TYPE(Quarn::ColorEffect, engine::BaseMeshEffect, "Quarn.UI.ColorEffect")
ORLIN_DEFINE_TYPE(Quarn::Gradient, engine::BaseMeshEffect, "Quarn.UI.Gradient")

namespace Quarn {

void ColorEffect::Reflect(engine::ClassBuilder<ColorEffect>& b) {
  b.Field<&ColorEffect::ignoreParent>("ignoreParent")
      .Field<&ColorEffect::color>("color")
      .Field<&ColorEffect::mode>("mode");
}

void Gradient::Reflect(engine::ClassBuilder<Gradient>& b) {
  b.Field<&Gradient::direction>("direction")
      .Field<&Gradient::gradientMode>("gradientMode")
      .Field<&Gradient::gradient>("gradient")
      .Field<&Gradient::horizontalGradient>("horizontalGradient")
      .Field<&Gradient::verticalGradient>("verticalGradient")
      .Field<&Gradient::global>("global")
      .Field<&Gradient::flip>("flip");
}

// The order of the arguments matters for Subtract and Overwrite. The first is the base: the vertex
// colour in the mesh passes, the parent's colour in ColorOf.
engine::Color32 CombineColors(engine::Color32 a, engine::Color32 b, Mode mode) {
  switch (mode) {
    case Mode::Add:
      return ColorExtension::Add(a, b);
    case Mode::Subtract:
      return ColorExtension::Subtract(a, b);
    case Mode::AdditiveBlend:
      return ColorExtension::Blend(a, b, 0.5f);
    case Mode::Multiply:
      return ColorExtension::Multiply(a, b);
    case Mode::Overwrite:
      return b;
  }
  return a;
}

ColorEffect* ColorEffect::ParentEffect() {
  if (parentDirty_) {
    // Cleared before the search, so finding nothing is remembered as well and the climb isn't
    // repeated on each call.
    parentDirty_ = false;
    parentEffect_ = {};
    const engine::SceneNode* parent = Node() ? Node()->Parent() : nullptr;
    // The climb starts above this node, so an effect can't find itself. Enabled isn't tested here
    // but in ColorOf on each use, so switching the parent on or off needs no new search.
    for (const engine::SceneNode* n = parent; n; n = n->Parent())
      if (auto* effect = n->GetComponent<ColorEffect>()) {
        parentEffect_ = engine::Ref<ColorEffect>(effect);
        break;
      }
  }
  return parentEffect_.Get();
}

void ColorEffect::OnTransformParentChanged() {
  parentDirty_ = true;
  engine::BaseMeshEffect::OnTransformParentChanged();
}

engine::Color32 ColorEffect::Color() {
  return ColorOf(0);
}

// The parent's mode decides the mix; this effect's own mode is used only against the vertices.
// With a parent of (10, 20, 30, 255) in Add mode and an own colour of (5, 5, 5, 255), the result
// is (15, 25, 35, 255).
engine::Color32 ColorEffect::ColorOf(int depth) {
  ColorEffect* parent = ignoreParent ? nullptr : ParentEffect();
  // Each step climbs the hierarchy, so the depth bounds the chain; the guard is for safety only.
  if (!parent || !parent->Enabled() || depth > 1024) return color;
  // CombineColors would return the own colour here anyway; leaving early spares the rest of the
  // climb.
  if (parent->mode == Mode::Overwrite) return color;
  return CombineColors(parent->ColorOf(depth + 1), color, parent->mode);
}

void ColorEffect::ModifyMesh(engine::VertexHelper& vh) {
  vh.GetUIVertexStream(verts_);
  const engine::Color32 c = mode == Mode::Overwrite ? color : Color();
  for (engine::UIVertex& v : verts_)
    v.color = engine::ToColor(CombineColors(engine::ToColor32(v.color), c, mode));
  // The stream is added to what the helper holds, so the old vertices have to go first.
  vh.Clear();
  vh.AddUIVertexTriangleStream(verts_);
}

void Gradient::Shade(engine::UIVertex& v, float t) const {
  const engine::Color32 own = engine::ToColor32(v.color);
  // An unknown direction (t < 0): the vertex's own colour stands in for the gradient's.
  const engine::Color32 g = t >= 0.0f ? ColorExtension::ToColor32(gradient.Evaluate(t)) : own;
  v.color = engine::ToColor(CombineColors(own, g, gradientMode));
}

namespace {

// Where a vertex lies between the bounds on one axis; a mesh flat on that axis has no extent,
// so every vertex sits in the middle.
float Between(float value, float min, float max) {
  const float span = max - min;
  // A value of 20 between 10 and 50 gives 10 / 40 = 0.25. The test also avoids dividing by zero.
  return span > 0.0f ? (value - min) / span : 0.5f;
}

// t of a vertex by its place in its quad (r = index mod 4); negative for an unknown direction.
float LocalT(GradientDirection direction, int r, bool flip) {
  float t = -1.0f;
  switch (direction) {
    case GradientDirection::Vertical:
      t = (r == 0 || r == 3) ? 1.0f : 0.0f;
      break;
    case GradientDirection::Horizontal:
      t = (r == 0 || r == 1) ? 0.0f : 1.0f;
      break;
    case GradientDirection::Diagonal1:
      t = r == 1 ? 0.0f : r == 3 ? 1.0f : 0.5f;
      break;
    case GradientDirection::Diagonal2:
      t = r == 0 ? 0.0f : r == 2 ? 1.0f : 0.5f;
      break;
    default:
      // Leaves before the flip, which would turn -1 into 2, and Shade would take that for a real
      // position.
      return -1.0f;
  }
  return flip ? 1.0f - t : t;
}

float GlobalT(GradientDirection direction, float hx, float hy, bool flip) {
  switch (direction) {
    case GradientDirection::Vertical:
      return flip ? hy : 1.0f - hy;
    case GradientDirection::Horizontal:
      return flip ? 1.0f - hx : hx;
    case GradientDirection::Diagonal1:
      // With hx = 0.25 and hy = 0.75 this gives 0.25 unflipped and 0.75 flipped. The two forms add
      // up to 1, and halving the sum keeps t within 0 to 1.
      return flip ? (1.0f - hx + hy) / 2.0f : (hx + 1.0f - hy) / 2.0f;
    case GradientDirection::Diagonal2:
      return flip ? (2.0f - hx - hy) / 2.0f : (hx + hy) / 2.0f;
  }
  return -1.0f;
}

}  // namespace

void Gradient::ModifyMesh(engine::VertexHelper& vh) {
  vh.GetUIVertexStream(verts_);
  if (global) {
    // The bounds start inside out, so the first vertex replaces both. lowest() is needed because
    // min() is the smallest positive float.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const engine::UIVertex& v : verts_) {
      lo = glm::min(lo, glm::vec2(v.position));
      hi = glm::max(hi, glm::vec2(v.position));
    }
    for (engine::UIVertex& v : verts_) {
      const float t = GlobalT(direction, Between(v.position.x, lo.x, hi.x),
                              Between(v.position.y, lo.y, hi.y), flip);
      Shade(v, t);
    }
  } else {
    for (std::size_t i = 0; i < verts_.size(); ++i) {
      const float t = LocalT(direction, static_cast<int>(i % 4), flip);
      Shade(verts_[i], t);
    }
  }
  vh.Clear();
  vh.AddUIVertexTriangleStream(verts_);
}

}  // namespace Quarn
