#include "ui_framework/effects/particle_attractor.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"

ORLIN_DEFINE_TYPE(Quarn::ParticleAttractor, Quarn::CachedSceneBehaviour,
                  "Quarn.Effects.ParticleAttractor")

namespace Quarn {

void ParticleAttractor::Reflect(engine::ClassBuilder<ParticleAttractor>& b) {
  b.Field<&ParticleAttractor::target>("target")
      .Field<&ParticleAttractor::duration>("duration")
      .Field<&ParticleAttractor::easeType>("easeType");
}

void ParticleAttractor::OnCachedAwake() {
  engine::ParticleSystem* system = cachedSceneNode()->GetComponent<engine::ParticleSystem>();
  system_ = engine::Ref<engine::ParticleSystem>(system);
  if (system) particles_.resize(static_cast<std::size_t>(system->MaxParticles()));
}

void ParticleAttractor::Update() {
  elapsed_ += static_cast<float>(engine::Time::DeltaTime());
  engine::ParticleSystem* system = system_.Get();
  if (!system) return;
  // Past the duration the particles sit on the goal: the eased share is taken at most at the
  // end of the curve (an in-out curve read further grows without bound and flings them away).
  // A duration of 0 (or less) pulls every particle onto the goal at once.
  const float f =
      duration > 0.0f ? engine::Ease(easeType, std::min(elapsed_ / duration, 1.0f)) : 1.0f;
  glm::vec3 goal = cachedTransform()->Position();
  if (engine::Transform* t = target.Get())
    goal = t->Position();
  else if (TargetPosition)
    goal = *TargetPosition;
  if (particles_.size() < static_cast<std::size_t>(system->MaxParticles()))
    particles_.resize(static_cast<std::size_t>(system->MaxParticles()));
  const std::size_t n = system->GetParticles(particles_);
  for (std::size_t i = 0; i < n; ++i) particles_[i].position += (goal - particles_[i].position) * f;
  system->SetParticles(std::span<const engine::ParticleSystem::Particle>(particles_.data(), n));
}

}  // namespace Quarn
