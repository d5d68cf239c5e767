// The base of drawn UI elements (images, texts). A graphic generates its mesh (positions in its
// rectangle's local space, colours, texture coordinates) when it was marked dirty, in the frame's
// Layout phase; the mesh modifiers on its node (gradients, shadows, outlines) may then change the
// vertices, in component order. The renderer draws the mesh; raycasts use the rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"

namespace engine {

class Canvas;
class RectTransform;

using Color = glm::vec4;      // r, g, b, a in 0..1
using Color32 = glm::u8vec4;  // r, g, b, a in 0..255

struct UIVertex {
  glm::vec3 position{0.0f};
  Color color{1.0f};
  glm::vec2 uv0{0.0f};
  bool operator==(const UIVertex&) const = default;
};

// A colour of 0 to 1 as 0 to 255 (rounded to the nearest step, clamped), and back.
Color32 ToColor32(const Color& c);
inline Color ToColor(Color32 c) {
  return Color(c) / 255.0f;
}

// The mesh being built: vertices and triangles (three indices each).
class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int CurrentVertCount() const { return static_cast<int>(vertices_.size()); }
  int CurrentIndexCount() const { return static_cast<int>(indices_.size()); }
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  // Room for this many vertices and indices in all.
  void Reserve(int vertices, int indices) {
    vertices_.reserve(static_cast<std::size_t>(vertices));
    indices_.reserve(static_cast<std::size_t>(indices));
  }
  void AddVert(const glm::vec3& p, const Color& c, const glm::vec2& uv) { AddVert({p, c, uv}); }
  void AddTriangle(int a, int b, int c);
  // Four vertices in order bottom left, top left, top right, bottom right; two triangles.
  void AddQuad(const UIVertex (&quad)[4]);
  void AddQuad(const glm::vec2& min, const glm::vec2& max, const Color& c,
               const glm::vec2& uvMin = glm::vec2(0.0f), const glm::vec2& uvMax = glm::vec2(1.0f));
  UIVertex& Vert(int i) { return vertices_.at(static_cast<std::size_t>(i)); }
  std::vector<UIVertex>& Vertices() { return vertices_; }
  const std::vector<UIVertex>& Vertices() const { return vertices_; }
  std::vector<int>& Indices() { return indices_; }
  const std::vector<int>& Indices() const { return indices_; }
  // Indexed access to one vertex (a copy out, a write back).
  void PopulateUIVertex(UIVertex& v, int i) const { v = vertices_.at(static_cast<std::size_t>(i)); }
  void SetUIVertex(const UIVertex& v, int i) { vertices_.at(static_cast<std::size_t>(i)) = v; }
  // The mesh as a triangle list: three vertices per triangle, in index order (`stream` is
  // cleared first and keeps its capacity). Indices outside the vertices are skipped.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  // Appends a triangle list: every three vertices one triangle.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

// A component that changes the vertices of the graphic on its node after each mesh build.
class MeshModifier {
 public:
  virtual ~MeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// A component that can refuse a raycast at a screen point for the graphics at and below its
// node (masks, canvas groups).
class CanvasRaycastFilter {
 public:
  virtual ~CanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) = 0;
};

class Graphic : public Behaviour {
 public:
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& c);
  // A tint the renderer multiplies into the mesh colours (the transitions of controls use it,
  // leaving the colour itself alone).
  const Color& Tint() const { return tint_; }
  void SetTint(const Color& c);
  // Takes pointer events (the graphic raycaster hits only raycast targets).
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }
  // The material's name; the renderer resolves it (empty: the default UI material).
  const std::string& MaterialName() const { return material_; }
  void SetMaterialName(std::string name);

  // The nearest live canvas at or above the node.
  Canvas* GetCanvas() const;
  RectTransform* GetRectTransform() const;
  // The colour as drawn: the colour's alpha times the alphas of the canvas groups above.
  float InheritedAlpha() const;
  float CanvasGroupAlpha() const;
  // The world rectangle the rect masks above clip the graphic to (none: not clipped), and
  // whether it falls wholly outside it (then it is not drawn).
  std::optional<Rect> ClipRect() const;
  bool IsCulled() const;

  // Queue a mesh rebuild / a layout rebuild / both.
  void SetVerticesDirty();
  void SetLayoutDirty();
  void SetAllDirty() {
    SetVerticesDirty();
    SetLayoutDirty();
  }
  // Builds the mesh now: OnPopulateMesh, then the node's mesh modifiers.
  void Rebuild();
  // The last built mesh.
  const VertexHelper& Mesh() const { return mesh_; }
  // The texture the mesh's texture coordinates refer to (null: none, drawn in plain colour).
  virtual std::shared_ptr<Texture> MainTexture() const { return nullptr; }
  // True when the mesh must be built again before it is drawn (the coordinates it holds into
  // its texture have moved).
  virtual bool MeshOutdated() const { return false; }

  // True when `screenPoint` may hit this graphic as far as the filters (masks, canvas groups)
  // at and above it allow.
  virtual bool Raycast(const glm::vec2& screenPoint, const Camera* eventCamera) const;

  ORLIN_REFLECT(Graphic);

 protected:
  Graphic() = default;
  // Fills `vh` with the graphic's vertices; the base draws its rectangle in its colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override { SetAllDirty(); }
  void FieldsWritten() override;

 private:
  friend class CanvasUpdateRegistry;
  Color color_{1.0f};
  Color tint_{1.0f};
  bool raycastTarget_ = true;
  bool rebuildQueued_ = false;  // in the registry's queue for the next rebuild
  std::string material_;
  VertexHelper mesh_;
  std::vector<MeshModifier*> modifierScratch_;  // reused by Rebuild
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Graphic)
