#include "engine/render/renderer.h"

#include "engine/core/live_list.h"
#include "engine/core/transform.h"

ORLIN_DEFINE_TYPE(engine::Mesh, engine::Object, "Engine.Mesh")
ORLIN_DEFINE_TYPE(engine::MeshFilter, engine::Component, "Engine.MeshFilter")
ORLIN_DEFINE_TYPE(engine::Renderer, engine::Behaviour, "Engine.Renderer")
ORLIN_DEFINE_TYPE(engine::MeshRenderer, engine::Renderer, "Engine.MeshRenderer")

namespace engine {

void Mesh::Reflect(ClassBuilder<Mesh>&) {}
void MeshFilter::Reflect(ClassBuilder<MeshFilter>&) {}
void Renderer::Reflect(ClassBuilder<Renderer>& b) {
  b.Field<&Renderer::enabled_>("enabled").Field<&Renderer::sortingOrder_>("sortingOrder");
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
  RecalculateBounds();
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

Bounds Renderer::WorldBounds() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  if (filter && filter->SharedMesh())
    return TransformBounds(filter->SharedMesh()->LocalBounds(),
                           GetTransform()->LocalToWorldMatrix());
  return Bounds(GetTransform()->Position(), glm::vec3(0.0f));
}

}  // namespace engine
