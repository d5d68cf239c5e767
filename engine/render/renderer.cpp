#include "engine/render/renderer.h"

#include "engine/core/live_list.h"
#include "engine/core/transform.h"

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
      .Field<&Renderer::sharedMaterial_>("sharedMaterial");
}
void MeshRenderer::Reflect(ClassBuilder<MeshRenderer>&) {}

namespace {
LiveList<Renderer>& Live() {
  static LiveList<Renderer> list;
  return list;
}
}  // namespace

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
  RecalculateBounds();
}

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> normals(vertices_.size(), glm::vec3(0.0f));
  const std::size_t n = vertices_.size();
  for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const auto a = static_cast<std::size_t>(triangles_[t]);
    const auto b = static_cast<std::size_t>(triangles_[t + 1]);
    const auto c = static_cast<std::size_t>(triangles_[t + 2]);
    if (a >= n || b >= n || c >= n) continue;
    // Area-weighted: the cross product's length is twice the triangle's area.
    const glm::vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  for (glm::vec3& v : normals) {
    const float len = glm::length(v);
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

Bounds TransformBounds(const Bounds& local, const glm::mat4& matrix) {
  const glm::vec3 mn = local.Min(), mx = local.Max();
  Bounds out;
  for (int i = 0; i < 8; ++i) {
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
  if (const std::shared_ptr<Mesh> mesh = DrawnMesh())
    return TransformBounds(mesh->LocalBounds(), GetTransform()->LocalToWorldMatrix());
  return Bounds(GetTransform()->Position(), glm::vec3(0.0f));
}

}  // namespace engine
