// Components that change a graphic's mesh after each build (the graphic calls them in component
// order when its vertices were marked dirty, not every frame). `BaseMeshEffect` marks its
// graphic dirty when it is enabled, disabled or its fields are written; `Shadow` draws one copy
// of the mesh offset by its distance in its colour under the mesh, `Outline` four (one to each
// diagonal). Both work on the mesh as a triangle list and refill the builder from it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/script.h"
#include "engine/ui/graphic.h"

namespace engine {

class BaseMeshEffect : public Script, public MeshModifier {
 public:
  // The graphic on the same node (null when none).
  Graphic* GetGraphic() const;

  ORLIN_REFLECT(BaseMeshEffect);

 protected:
  BaseMeshEffect() = default;
  void OnEnable() override;
  void OnDisable() override;
  void FieldsWritten() override;
  void MarkGraphicDirty() const;
};

class Shadow : public BaseMeshEffect {
 public:
  Shadow() = default;
  const Color& EffectColor() const { return effectColor_; }
  void SetEffectColor(const Color& c);
  const glm::vec2& EffectDistance() const { return effectDistance_; }
  void SetEffectDistance(const glm::vec2& d);
  bool UseGraphicAlpha() const { return useGraphicAlpha_; }
  void SetUseGraphicAlpha(bool v);

  void ModifyMesh(VertexHelper& vh) override;

  ORLIN_REFLECT(Shadow);

 protected:
  // One shadow pass over verts[start, end): each vertex is copied to the end of the list, then
  // moved by (x, y) and given `color` (its alpha through ShadowAlpha). The copies keep the
  // source; the shadows stay in the range, so they are drawn under it.
  void ApplyShadow(std::vector<UIVertex>& verts, Color32 color, int start, int end, float x,
                   float y) const;
  // The alpha of a shadow vertex: the effect's, times the vertex's when the graphic's alpha is
  // used.
  virtual std::uint8_t ShadowAlpha(std::uint8_t effectAlpha, std::uint8_t vertexAlpha) const;

  std::vector<UIVertex> verts_;  // reused by every rebuild

 private:
  Color effectColor_{0.0f, 0.0f, 0.0f, 0.5f};
  glm::vec2 effectDistance_{1.0f, -1.0f};
  bool useGraphicAlpha_ = true;
};

class Outline : public Shadow {
 public:
  Outline() = default;
  void ModifyMesh(VertexHelper& vh) override;
  ORLIN_REFLECT(Outline);
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::BaseMeshEffect)
ORLIN_DECLARE_TYPE(engine::Shadow)
ORLIN_DECLARE_TYPE(engine::Outline)
