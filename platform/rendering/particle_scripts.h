// Scripts around particle systems: `SceneNodeParticleRenderer` makes a system drive copies of
// an archetype node (one per live particle, placed, turned and scaled like it), and
// `PauseableParticleSystem` brings a system under the framework's pause contract.
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/particles/particle_system.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/core/i_pausable.h"
#include "foundation/core/i_reset.h"

namespace Quarn::Rendering {

class SceneNodeParticleRenderer : public CachedSceneBehaviour {
 public:
  static constexpr std::size_t kMaxParticles = 256;

  SceneNodeParticleRenderer() = default;

  engine::Ref<engine::SceneNode> archetype;
  glm::vec3 rotationAxis{0, 0, 1};
  const std::vector<engine::Ref<engine::Transform>>& ParticleInstances() const {
    return particleInstances;
  }

  ORLIN_REFLECT(SceneNodeParticleRenderer);

 protected:
  void OnCachedAwake() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::ParticleSystem> cachedParticleSystem;
  std::vector<engine::Ref<engine::Transform>> particleInstances;  // never given back
  std::vector<engine::ParticleSystem::Particle> particles =
      std::vector<engine::ParticleSystem::Particle>(kMaxParticles);
};

class PauseableParticleSystem : public CachedSceneBehaviour, public IPausable, public IReset {
 public:
  PauseableParticleSystem() = default;

  bool IsPaused() const override { return isPaused; }
  virtual void SetIsPaused(bool paused) { isPaused = paused; }
  // False when already paused; pauses the system with its children.
  bool Pause() override;
  // False when not paused; plays the system again when it was playing at the pause.
  bool Continue() override;
  // Clears the pause without touching the system.
  void DoReset() override { isPaused = false; }

  ORLIN_REFLECT(PauseableParticleSystem);

 protected:
  void OnCachedAwake() override;

 private:
  bool isPaused = false;
  bool wasPlaying = false;
  engine::Ref<engine::ParticleSystem> cachedParticleSystem;
};

}  // namespace Quarn::Rendering

ORLIN_DECLARE_TYPE(Quarn::Rendering::SceneNodeParticleRenderer)
ORLIN_DECLARE_TYPE(Quarn::Rendering::PauseableParticleSystem)
