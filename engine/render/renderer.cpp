/*
 * Implements mesh data, the list of live renderers and the visibility test. Edits to the mesh
 * arrays raise the version and mark the world as changed; vertex edits also refresh the local
 * bounds. Those bounds, mapped by the node's transform, give the world box that IsVisible tests
 * against the cameras.
 */
#include "engine/render/renderer.h"

#include "engine/core/live_list.h"
#include "engine/core/scene_changes.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

ORLIN_DEFINE_TYPE(engine::Mesh, engine::Object, "Engine.Mesh")
ORLIN_DEFINE_TYPE(engine::MeshFilter, engine::Component, "Engine.MeshFilter")
ORLIN_DEFINE_TYPE(engine::Renderer, engine::Behaviour, "Engine.Renderer")
ORLIN_DEFINE_TYPE(engine::MeshRenderer, engine::Renderer, "Engine.MeshRenderer")

namespace engine {

void Mesh::Reflect(ClassBuilder<Mesh>& b) {
  b.Field<&Mesh::vertices_>("vertices")
      .Field<&Mesh::triangles_>("triangles")
      .Field<&Mesh::uv_>("uv")
      .Field<&Mesh::colors_>("colors")
      .Field<&Mesh::normals_>("normals");
}
void MeshFilter::Reflect(ClassBuilder<MeshFilter>& b) {
  b.Field<&MeshFilter::sharedMesh_>("sharedMesh");
}
void Renderer::Reflect(ClassBuilder<Renderer>& b) {
  b.Field<&Renderer::enabled_>("enabled")
      .Field<&Renderer::sortingOrder_>("sortingOrder")
      .Field<&Renderer::sortingLayerName_>("sortingLayerName")
      .Field<&Renderer::sharedMaterial_>("sharedMaterial");
}
void MeshRenderer::Reflect(ClassBuilder<MeshRenderer>&) {}

namespace {
LiveList<Renderer>& Live() {
  static LiveList<Renderer> list;
  return list;
}
}  // namespace

// Also covers a renderer destroyed without OnDisable, whose pointer would otherwise dangle in the
// list.
Renderer::~Renderer() {
  Live().Remove(this);
}

const std::vector<Renderer*>& Renderer::LiveRenderers() {
  return Live().Items();
}

void Renderer::OnEnable() {
  Live().Add(this);
}

void Renderer::OnDisable() {
  Live().Remove(this);
}

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
  vertices_ = std::move(vertices);
  ++version_;
  SceneChanges::MarkWorld();
  RecalculateBounds();
}

// The span must not view this mesh's own array: vector::assign does not allow a source range
// inside itself. The same holds for the other updates.
void Mesh::UpdateVertices(std::span<const glm::vec3> vertices) {
  vertices_.assign(vertices.begin(), vertices.end());
  ++version_;
  SceneChanges::MarkWorld();
  RecalculateBounds();
}

void Mesh::UpdateNormals(std::span<const glm::vec3> normals) {
  normals_.assign(normals.begin(), normals.end());
  ++version_;
  SceneChanges::MarkWorld();
}

void Mesh::UpdateUV(std::span<const glm::vec2> uv) {
  uv_.assign(uv.begin(), uv.end());
  ++version_;
  SceneChanges::MarkWorld();
}

void Mesh::UpdateColors(std::span<const glm::vec4> colors) {
  colors_.assign(colors.begin(), colors.end());
  ++version_;
  SceneChanges::MarkWorld();
}

void Mesh::UpdateTriangles(std::span<const int> triangles) {
  triangles_.assign(triangles.begin(), triangles.end());
  ++version_;
  SceneChanges::MarkWorld();
}

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  uv_.clear();
  colors_.clear();
  normals_.clear();
  bounds_ = Bounds();
  ++version_;
  SceneChanges::MarkWorld();
}

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> normals(vertices_.size(), glm::vec3(0.0f));
  const std::size_t n = vertices_.size();
  // Stops before an incomplete triangle: with 7 indices it takes those starting at 0 and 3 and
  // leaves out the last index.
  for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const auto a = static_cast<std::size_t>(triangles_[t]);
    const auto b = static_cast<std::size_t>(triangles_[t + 1]);
    const auto c = static_cast<std::size_t>(triangles_[t + 2]);
    // A negative index became a huge unsigned value above, so this one test covers both ends.
    if (a >= n || b >= n || c >= n) continue;
    // Area-weighted: the cross product's length is twice the triangle's area.
    const glm::vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  for (glm::vec3& v : normals) {
    const float len = glm::length(v);
    // A vertex without a usable face sums to zero length and gets an up normal, avoiding a
    // division by zero.
    v = len > 0.0f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  SetNormals(std::move(normals));
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  glm::vec3 mn = vertices_[0], mx = vertices_[0];
  for (const auto& v : vertices_) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

const std::shared_ptr<Material>& Renderer::GetMaterial() {
  // Copies on first use and again once another shared material was set; otherwise the two match
  // and the same copy is returned.
  if (!ownMaterial_ || ownMaterial_ != sharedMaterial_.Shared()) {
    ownMaterial_ = sharedMaterial_ ? sharedMaterial_->Clone() : std::make_shared<Material>();
    sharedMaterial_ = ownMaterial_;
  }
  return ownMaterial_;
}

bool Renderer::IsVisible() const {
  if (!IsActiveAndEnabled()) return false;
  const Bounds b = WorldBounds();
  const int layer = Node()->Layer();
  for (const Camera* camera : Camera::AllCameras()) {
    // Layers outside 0..31 have no mask bit, and shifting a 32-bit value that far is undefined.
    if (layer < 0 || layer >= 32 ||
        !((static_cast<std::uint32_t>(camera->CullingMask()) >> layer) & 1u))
      continue;
    // The frustum's six planes from the view-projection matrix; the box is outside when it
    // lies wholly behind one of them.
    const glm::mat4 m = glm::transpose(camera->ProjectionMatrix() * camera->WorldToCameraMatrix());
    bool inside = true;
    for (int i = 0; i < 6 && inside; ++i) {
      // Transposing made m[i] a row. Row 3 plus or minus row 0, 1 or 2 gives the planes in pairs:
      // i = 3 is row 3 minus row 1. They need no normalising, since only the sign below matters.
      const glm::vec4 plane = m[3] + (i % 2 ? -1.0f : 1.0f) * m[i / 2];
      const glm::vec3 n(plane);
      // How far the box extends along n. With n (1, 0, 0), plane.w 5, centre x -6 and x extent 2
      // the sum below is 1, so the box still reaches inside; at x -8 it is -1.
      const float reach = glm::dot(glm::abs(n), b.extents);
      inside = glm::dot(n, b.center) + plane.w + reach >= 0.0f;
    }
    if (inside) return true;
  }
  return false;
}

Bounds TransformBounds(const Bounds& local, const glm::mat4& matrix) {
  const glm::vec3 mn = local.Min(), mx = local.Max();
  Bounds out;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose min or max per axis: 5 is max x, min y, max z.
    glm::vec3 corner((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
    glm::vec3 p = glm::vec3(matrix * glm::vec4(corner, 1.0f));
    if (i == 0)
      out = Bounds(p, glm::vec3(0.0f));
    else
      out.Encapsulate(p);
  }
  return out;
}

std::shared_ptr<Mesh> Renderer::DrawnMesh() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  return filter ? filter->SharedMesh() : nullptr;
}

Bounds Renderer::WorldBounds() const {
  // DrawnMesh is virtual, so a renderer that overrides it gets matching bounds here.
  if (const std::shared_ptr<Mesh> mesh = DrawnMesh())
    return TransformBounds(mesh->LocalBounds(), GetTransform()->LocalToWorldMatrix());
  return Bounds(GetTransform()->Position(), glm::vec3(0.0f));
}

}  // namespace engine
