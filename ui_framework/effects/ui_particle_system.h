// Particles inside the UI. `UIParticleSystemRenderer`, a graphic beside a particle system,
// bakes the particles (or, on its trail companion, their trails) into a mesh every frame the
// system has something to show, brings it into the node's space and draws it with the canvas,
// masked and ordered like any other element; the system's own renderer is switched off while the
// game runs. `UIParticleSystem` gives the renderers at and below its node the sorting layer of
// the canvas above and an order just in front of it, for particles drawn the usual way.
#pragma once

#include <memory>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/ui/graphic.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn {

class UIParticleSystemRenderer : public engine::Graphic {
 public:
  UIParticleSystemRenderer() = default;
  ~UIParticleSystemRenderer() override;

  engine::ParticleSystem* CachedParticleSystem() const { return cachedParticleSystem.Get(); }
  UIParticleSystemRenderer* TrailRenderer() const { return trailParticleSystemRenderer.Get(); }
  bool IsTrail() const { return isTrail; }
  // The baked mesh (made when enabled, dropped when disabled).
  const std::shared_ptr<engine::Mesh>& ParticlesMesh() const { return particlesMesh; }

  // Adds (the first time) and enables the trail companion while the system's trails are on;
  // otherwise disables it.
  void CheckTrail();
  // Bakes the particles into the mesh and hands it to the canvas (the next mesh build).
  void UpdateParticlesMesh();
  // The first sprite's texture of a sprite sheet, else the material's main texture, else white.
  std::shared_ptr<engine::Texture> MainTexture() const override;
  // The particle renderer's material in place of the UI's (null: the UI's).
  std::shared_ptr<engine::Material> GetModifiedMaterial() const;

  ORLIN_REFLECT(UIParticleSystemRenderer);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  void Bake(engine::VertexHelper& vh);

  engine::Ref<engine::ParticleSystem> cachedParticleSystem;
  engine::Ref<engine::ParticleSystemRenderer> cachedParticleSystemRenderer;
  engine::Ref<UIParticleSystemRenderer> trailParticleSystemRenderer;
  bool isTrail = false;
  std::shared_ptr<engine::Mesh> particlesMesh;
  std::size_t lastCount_ = 0;  // particles drawn by the last bake
  bool failureLogged_ = false;
};

class UIParticleSystem : public CachedSceneBehaviour {
 public:
  UIParticleSystem() = default;
  bool includeChildren = true;
  int offset = 1;
  int depth = 0;  // carried, not read

  void UpdateSortingOrder();

  ORLIN_REFLECT(UIParticleSystem);

 protected:
  void OnCachedAwake() override { UpdateSortingOrder(); }
  void OnTransformParentChanged() override { UpdateSortingOrder(); }
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::UIParticleSystemRenderer)
ORLIN_DECLARE_TYPE(Quarn::UIParticleSystem)
