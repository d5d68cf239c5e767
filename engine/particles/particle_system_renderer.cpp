/*
 * Turns the live particles of the system on the same node into quads, either squares or trail
 * streaks. Both bakes run in three stages: Begin empties the scratch lists and finds the system,
 * the loop adds four vertices and six indices per quad, and Finish changes the frame if asked and
 * fills the mesh. The vertex, colour and texture lists must grow in step, since one index
 * addresses all three.
 */
#include "engine/particles/particle_system_renderer.h"

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"

ORLIN_DEFINE_TYPE(engine::ParticleSystemRenderer, engine::Renderer, "Engine.ParticleSystemRenderer")

namespace engine {

void ParticleSystemRenderer::Reflect(ClassBuilder<ParticleSystemRenderer>& b) {
  b.Field<&ParticleSystemRenderer::trailMaterial_>("trailMaterial");
}

bool ParticleSystemRenderer::DrawsItself(const ParticleSystem& system) {
  // Only a renderer that is present but inactive or disabled stops the drawing.
  const auto* r = system.Node()->GetComponent<ParticleSystemRenderer>();
  return !r || r->IsActiveAndEnabled();
}

namespace {
void Axes(const Camera* camera, glm::vec3& right, glm::vec3& up, glm::vec3& forward) {
  if (!camera) {
    right = {1, 0, 0};
    up = {0, 1, 0};
    forward = {0, 0, 1};
    return;
  }
  const Transform* t = camera->GetTransform();
  right = t->Right();
  up = t->Up();
  forward = t->Forward();
}
}  // namespace

const ParticleSystem* ParticleSystemRenderer::Begin(Mesh& mesh) {
  vertices_.clear();
  colors_.clear();
  uv_.clear();
  triangles_.clear();
  const ParticleSystem* system = Node()->GetComponent<ParticleSystem>();
  // The bakes return early without a system and never reach Finish, so the mesh is emptied here.
  if (!system) mesh.Clear();
  return system;
}

void ParticleSystemRenderer::BakeMesh(Mesh& mesh, const Camera* camera, bool useTransform) {
  const ParticleSystem* system = Begin(mesh);
  if (!system) return;
  glm::vec3 right, up, forward;
  Axes(camera, right, up, forward);
  for (const ParticleSystem::Particle& p : system->Particles()) {
    const float half = system->SizeOf(p) * 0.5f;
    const glm::vec3 r = right * half, u = up * half;
    // Read before the insert, so it is the index of this quad's first corner: the third particle
    // starts at 8 and its triangles are 8, 9, 10 and 10, 11, 8.
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), {p.position - r - u, p.position - r + u, p.position + r + u,
                                       p.position + r - u});
    colors_.insert(colors_.end(), 4, system->ColorOf(p));
    uv_.insert(uv_.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    triangles_.insert(triangles_.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
  }
  Finish(mesh, useTransform, *system);
}

void ParticleSystemRenderer::BakeTrailsMesh(Mesh& mesh, const Camera* camera, bool useTransform) {
  const ParticleSystem* system = Begin(mesh);
  if (!system) return;
  glm::vec3 right, up, forward;
  Axes(camera, right, up, forward);
  for (const ParticleSystem::Particle& p : system->Particles()) {
    const glm::vec3 tail = system->TrailTail(p);
    const glm::vec3 along = p.position - tail;
    // Perpendicular to both the flight and the view, so the streak shows its full width to the
    // camera.
    glm::vec3 side = glm::cross(along, forward);
    const float length = glm::length(side);
    // Also guards the division by length below. Skipped particles add no vertices, so quads do not
    // match particles by index.
    if (!(length > 1e-6f)) continue;  // not flown, or flying straight at the camera
    side *= system->SizeOf(p) * system->TrailWidth() * 0.5f / length;
    const int base = static_cast<int>(vertices_.size());
    // Tail corners first, then the particle's; the colours below rely on this order.
    vertices_.insert(vertices_.end(),
                     {tail - side, tail + side, p.position + side, p.position - side});
    glm::vec4 c = system->ColorOf(p);
    glm::vec4 faded = c;
    faded.a = 0.0f;  // the trail fades out towards its tail
    colors_.insert(colors_.end(), {faded, faded, c, c});
    uv_.insert(uv_.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    triangles_.insert(triangles_.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
  }
  Finish(mesh, useTransform, *system);
}

// Particles are held in world space, so only a bake without the transform needs converting. With
// the node at x = 10 and Local space, a vertex at x = 10 lands at 0.
void ParticleSystemRenderer::Finish(Mesh& mesh, bool useTransform, const ParticleSystem& system) {
  if (!useTransform) {
    const glm::mat4 toSpace = glm::inverse(system.SimulationToWorld());
    for (glm::vec3& v : vertices_) v = glm::vec3(toSpace * glm::vec4(v, 1.0f));
  }
  // Emptied first, so no index from a larger earlier bake is left pointing past a shorter vertex
  // list.
  mesh.Clear();
  mesh.UpdateVertices(vertices_);
  mesh.UpdateColors(colors_);
  mesh.UpdateUV(uv_);
  mesh.UpdateTriangles(triangles_);
}

}  // namespace engine
