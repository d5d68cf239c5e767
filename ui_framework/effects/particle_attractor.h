// Pulls the live particles of the particle system on its node towards a goal (a target
// transform, else a set position, else its own position): each frame every particle moves by
// the eased share f of its remaining way, f rising over `duration` from the moment the
// component was enabled and staying at the curve's end after it.
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/particles/particle_system.h"
#include "engine/tween/easing.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "ui_framework/transitions/abstract_transition.h"

namespace Quarn {

class ParticleAttractor : public CachedSceneBehaviour {
 public:
  ParticleAttractor() = default;

  engine::Ref<engine::Transform> target;
  float duration = 2.0f;
  engine::EaseType easeType = engine::EaseType::CubicInOut;
  std::optional<glm::vec3> TargetPosition;

  engine::Transform* Target() const { return target.Get(); }
  void SetTarget(engine::Transform* t) { target = engine::Ref<engine::Transform>(t); }
  float Elapsed() const { return elapsed_; }

  ORLIN_REFLECT(ParticleAttractor);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override { elapsed_ = 0.0f; }
  void Update() override;

 private:
  engine::Ref<engine::ParticleSystem> system_;
  std::vector<engine::ParticleSystem::Particle> particles_;
  float elapsed_ = 0.0f;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::ParticleAttractor)
