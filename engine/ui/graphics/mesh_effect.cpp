/*
 * Adds offset, recoloured copies of a graphic's triangles beneath the originals to form shadows
 * and outlines. Changing an effect only queues a rebuild of the graphic on its node; the rebuild
 * later calls ModifyMesh, which unpacks the mesh into a triangle list, extends it and refills the
 * builder. An effect that runs later therefore also copies what earlier ones added.
 */
#include "engine/ui/graphics/mesh_effect.h"

#include "engine/core/scene_node.h"

ORLIN_DEFINE_TYPE(engine::BaseMeshEffect, engine::Script, "Engine.BaseMeshEffect")
ORLIN_DEFINE_TYPE(engine::Shadow, engine::BaseMeshEffect, "Engine.Shadow")
ORLIN_DEFINE_TYPE(engine::Outline, engine::Shadow, "Engine.Outline")

namespace engine {

void BaseMeshEffect::Reflect(ClassBuilder<BaseMeshEffect>& b) {
  b.Field<&BaseMeshEffect::enabled_>("enabled");
}

Graphic* BaseMeshEffect::GetGraphic() const {
  return Node() ? Node()->GetComponent<Graphic>() : nullptr;
}

void BaseMeshEffect::MarkGraphicDirty() const {
  if (Graphic* g = GetGraphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnEnable() {
  MarkGraphicDirty();
}

void BaseMeshEffect::OnDisable() {
  MarkGraphicDirty();
}

void BaseMeshEffect::FieldsWritten() {
  Script::FieldsWritten();
  MarkGraphicDirty();
}

void Shadow::Reflect(ClassBuilder<Shadow>& b) {
  b.Field<&Shadow::effectColor_>("effectColor")
      .Field<&Shadow::effectDistance_>("effectDistance")
      .Field<&Shadow::useGraphicAlpha_>("useGraphicAlpha");
}

void Shadow::SetEffectColor(const Color& c) {
  effectColor_ = c;
  MarkGraphicDirty();
}

void Shadow::SetEffectDistance(const glm::vec2& d) {
  effectDistance_ = d;
  MarkGraphicDirty();
}

void Shadow::SetUseGraphicAlpha(bool v) {
  useGraphicAlpha_ = v;
  MarkGraphicDirty();
}

std::uint8_t Shadow::ShadowAlpha(std::uint8_t effectAlpha, std::uint8_t vertexAlpha) const {
  if (!useGraphicAlpha_) return effectAlpha;
  // The product is computed as int, so it does not overflow eight bits, and the division rounds
  // down: 200 and 100 give 78.
  return static_cast<std::uint8_t>(effectAlpha * vertexAlpha / 255);
}

void Shadow::ApplyShadow(std::vector<UIVertex>& verts, Color32 color, int start, int end, float x,
                         float y) const {
  verts.reserve(verts.size() + static_cast<std::size_t>(end - start));
  for (int i = start; i < end; ++i) {
    verts.push_back(verts[static_cast<std::size_t>(i)]);
    // Taken after push_back, since growing the vector could invalidate an earlier reference.
    UIVertex& v = verts[static_cast<std::size_t>(i)];
    v.position.x += x;
    v.position.y += y;
    Color32 c = color;
    c.a = ShadowAlpha(color.a, ToColor32(v.color).a);
    v.color = ToColor(c);
  }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  vh.GetUIVertexStream(verts_);
  ApplyShadow(verts_, ToColor32(effectColor_), 0, static_cast<int>(verts_.size()),
              effectDistance_.x, effectDistance_.y);
  // The builder must be emptied first because the stream is appended. A single quad comes back as
  // 12 vertices: 6 of shadow, then 6 of the original.
  vh.Clear();
  vh.AddUIVertexTriangleStream(verts_);
}

void Outline::Reflect(ClassBuilder<Outline>&) {}

void Outline::ModifyMesh(VertexHelper& vh) {
  vh.GetUIVertexStream(verts_);
  const int n = static_cast<int>(verts_.size());
  verts_.reserve(static_cast<std::size_t>(n) * 5);
  const Color32 c = ToColor32(EffectColor());
  const glm::vec2 d = EffectDistance();
  // Each pass starts where the last ended, on the fresh copy of the originals; reusing a range
  // would move finished shadows again. With 6 vertices the passes cover 0, 6, 12 and 18 onwards,
  // and the unmoved originals end up last, at 24 to 29, drawn on top.
  ApplyShadow(verts_, c, 0, n, d.x, d.y);
  ApplyShadow(verts_, c, n, 2 * n, d.x, -d.y);
  ApplyShadow(verts_, c, 2 * n, 3 * n, -d.x, d.y);
  ApplyShadow(verts_, c, 3 * n, 4 * n, -d.x, -d.y);
  vh.Clear();
  vh.AddUIVertexTriangleStream(verts_);
}

}  // namespace engine
