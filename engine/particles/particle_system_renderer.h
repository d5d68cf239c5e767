// The renderer of the particle system on its node: its material (and the trails' material),
// its sorting, and the bakes of the particles (camera-facing squares) or their trails (streaks
// facing the camera) into a mesh. While it is disabled the frame renderer leaves the system
// undrawn (a system without one is drawn as before).
#pragma once

#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace engine {

class ParticleSystemRenderer final : public Renderer {
 public:
  ParticleSystemRenderer() = default;
  const std::shared_ptr<Material>& TrailMaterial() const { return trailMaterial_; }
  void SetTrailMaterial(AssetRef<Material> m) { trailMaterial_ = std::move(m); }

  // The system's live particles as quads (four vertices, two triangles each) facing `camera`
  // (the world's axes without one), with their colours and texture corners 0..1. The
  // vertices are in world space with `useTransform`, else in the simulation space's frame.
  // The mesh is emptied first and keeps its buffers.
  void BakeMesh(Mesh& mesh, const Camera* camera, bool useTransform);
  // The same for the trails: one quad per particle that has flown, from its trail's tail to
  // the particle, as wide as the particle times the trail width.
  void BakeTrailsMesh(Mesh& mesh, const Camera* camera, bool useTransform);

  // Whether the frame renderer draws `system` itself.
  static bool DrawsItself(const ParticleSystem& system);

  ORLIN_REFLECT(ParticleSystemRenderer);

 private:
  // Empties the scratch lists; the node's system (the mesh emptied when there is none).
  const ParticleSystem* Begin(Mesh& mesh);
  void Finish(Mesh& mesh, bool useTransform, const ParticleSystem& system);
  AssetRef<Material> trailMaterial_;
  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec4> colors_;
  std::vector<glm::vec2> uv_;
  std::vector<int> triangles_;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::ParticleSystemRenderer)
