// Renderers and the mesh data they draw. Drawing itself comes with the renderer back end; what
// lives here is the state others read: enabled flag, sorting order, world bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_changes.h"
#include "engine/render/geometry.h"
#include "engine/render/material.h"

namespace engine {

// Mesh data: vertices with their triangle indices, first texture-coordinate set and colours, and
// their local bounding box.
class Mesh final : public Object {
 public:
  Mesh() = default;
  const std::vector<glm::vec3>& Vertices() const { return vertices_; }
  // Sets the vertices and recomputes the bounds.
  void SetVertices(std::vector<glm::vec3> vertices);
  // One normal per vertex; empty when the mesh has none (lit shaders then light it flat).
  const std::vector<glm::vec3>& Normals() const { return normals_; }
  void SetNormals(std::vector<glm::vec3> normals) {
    normals_ = std::move(normals);
    ++version_;
    SceneChanges::MarkWorld();
  }
  // Normals averaged from the faces around each vertex.
  void RecalculateNormals();
  // Three indices into the vertices per triangle.
  const std::vector<int>& Triangles() const { return triangles_; }
  void SetTriangles(std::vector<int> triangles) {
    triangles_ = std::move(triangles);
    ++version_;
    SceneChanges::MarkWorld();
  }
  const std::vector<glm::vec2>& UV() const { return uv_; }
  void SetUV(std::vector<glm::vec2> uv) {
    uv_ = std::move(uv);
    ++version_;
    SceneChanges::MarkWorld();
  }
  // RGBA, 0 to 1; empty when the mesh has no vertex colours.
  const std::vector<glm::vec4>& Colors() const { return colors_; }
  void SetColors(std::vector<glm::vec4> colors) {
    colors_ = std::move(colors);
    ++version_;
    SceneChanges::MarkWorld();
  }
  // In-place updates for meshes rebuilt every frame: the data is copied into the mesh's own
  // buffers, which keep their capacity, so a steady size costs no allocation. Vertices
  // recompute the bounds.
  void UpdateVertices(std::span<const glm::vec3> vertices);
  void UpdateNormals(std::span<const glm::vec3> normals);
  void UpdateUV(std::span<const glm::vec2> uv);
  void UpdateColors(std::span<const glm::vec4> colors);
  void UpdateTriangles(std::span<const int> triangles);
  // Empties every array (keeping their capacity).
  void Clear();

  const Bounds& LocalBounds() const { return bounds_; }
  void SetBounds(const Bounds& b) {
    SceneChanges::MarkWorld();
    bounds_ = b;
  }
  void RecalculateBounds();
  // Grows with every change of the vertex data: the renderer re-uploads a mesh when it moved on.
  std::uint64_t Version() const { return version_; }

  ORLIN_REFLECT(Mesh);

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<int> triangles_;
  std::vector<glm::vec2> uv_;
  std::vector<glm::vec4> colors_;
  std::vector<glm::vec3> normals_;
  Bounds bounds_;
  std::uint64_t version_ = 0;
};

// Holds the mesh a renderer on the same node draws.
class MeshFilter final : public Component {
 public:
  MeshFilter() = default;
  const std::shared_ptr<Mesh>& SharedMesh() const { return sharedMesh_; }
  void SetSharedMesh(AssetRef<Mesh> mesh) {
    SceneChanges::MarkWorld();
    sharedMesh_ = std::move(mesh);
  }
  const AssetRef<Mesh>& SharedMeshRef() const { return sharedMesh_; }

  ORLIN_REFLECT(MeshFilter);

 private:
  AssetRef<Mesh> sharedMesh_;
};

// A renderer counts among the live renderers while it is enabled on a node active in the
// hierarchy.
class Renderer : public Behaviour {
 public:
  ~Renderer() override;
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) {
    SceneChanges::MarkWorld();
    sortingOrder_ = order;
  }
  const std::string& SortingLayerName() const { return sortingLayerName_; }
  void SetSortingLayerName(std::string name) {
    SceneChanges::MarkWorld();
    sortingLayerName_ = std::move(name);
  }
  // What it is drawn with; null draws with the default material (unlit white).
  const std::shared_ptr<Material>& SharedMaterial() const { return sharedMaterial_; }
  void SetSharedMaterial(AssetRef<Material> m) {
    SceneChanges::MarkWorld();
    sharedMaterial_ = std::move(m);
  }
  const AssetRef<Material>& SharedMaterialRef() const { return sharedMaterial_; }
  // This renderer's own material: a copy of the shared one made on first use (then drawn in its
  // place), so per-object parameters stay with this object.
  const std::shared_ptr<Material>& GetMaterial();
  // The world-space box around what it draws: the mesh of the node's mesh filter mapped by the
  // node's transform; a zero-size box at the node's position when it draws nothing known.
  virtual Bounds WorldBounds() const;
  // Live and inside the view of at least one enabled camera whose culling mask has its layer
  // (its world bounds meet the camera's frustum).
  bool IsVisible() const;
  // The mesh it draws: the one of the node's mesh filter; null when none.
  virtual std::shared_ptr<Mesh> DrawnMesh() const;
  // Drawn in place of the material's main texture; null keeps the material's.
  virtual std::shared_ptr<Texture> DrawnTexture() const { return nullptr; }

  // The live renderers, in the order they went live.
  static const std::vector<Renderer*>& LiveRenderers();

  ORLIN_REFLECT(Renderer);

 protected:
  Renderer() = default;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int sortingOrder_ = 0;
  std::string sortingLayerName_ = "Default";
  AssetRef<Material> sharedMaterial_;
  std::shared_ptr<Material> ownMaterial_;  // the copy GetMaterial made
};

class MeshRenderer final : public Renderer {
 public:
  MeshRenderer() = default;
  ORLIN_REFLECT(MeshRenderer);
};

// Bounds `local` mapped by `matrix`: the box around its eight mapped corners.
Bounds TransformBounds(const Bounds& local, const glm::mat4& matrix);

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Mesh)
ORLIN_DECLARE_TYPE(engine::MeshFilter)
ORLIN_DECLARE_TYPE(engine::Renderer)
ORLIN_DECLARE_TYPE(engine::MeshRenderer)
