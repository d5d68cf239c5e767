/*
 * Drives scene objects from a particle system and lets a particle system be paused and resumed.
 * The renderer reads the live particles in LateUpdate, tops up its list of copies and poses one
 * copy per particle by index. The pausing class remembers whether the system was playing, so that
 * Continue restores that state.
 */
#include "platform/rendering/particle_scripts.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "foundation/extensions/scene_node_extension.h"
#include "foundation/pools/scene_node_pool.h"

namespace Quarn::Rendering {

void SceneNodeParticleRenderer::OnCachedAwake() {
  cachedParticleSystem = engine::Ref<engine::ParticleSystem>(
      cachedSceneNode()->GetComponent<engine::ParticleSystem>());
}

void SceneNodeParticleRenderer::LateUpdate() {
  engine::ParticleSystem* system = cachedParticleSystem.Get();
  if (!system) return;
  const std::size_t n = system->GetParticles(particles);
  engine::SceneNode* source = archetype.Get();
  // The list grows to the highest particle count seen and is not shrunk here. Without an archetype
  // no copies are added, but existing ones are still posed.
  while (particleInstances.size() < n && source) {
    const engine::Transform* t = source->GetTransform();
    engine::SceneNode* copy = SceneNodePool::Instantiate(source, cachedSceneNode(), t->Position(),
                                                         t->Rotation(), t->LocalScale());
    // A failed copy ends the loop, which would otherwise never reach n.
    if (!copy) break;
    particleInstances.emplace_back(copy->GetTransform());
  }
  for (std::size_t i = 0; i < particleInstances.size(); ++i) {
    engine::Transform* t = particleInstances[i].Get();
    // An empty reference keeps its slot, so the other copies keep their index.
    if (!t) continue;
    engine::SceneNode* node = t->Node();
    if (i < n) {
      if (!SceneNodeExtension::IsActive(node)) node->SetActive(true);
      const engine::ParticleSystem::Particle& p = particles[i];
      t->SetPosition(p.position);
      // The angle is converted from degrees, and angleAxis needs a unit axis, so rotationAxis must
      // not be zero.
      t->SetRotation(glm::angleAxis(glm::radians(p.rotation), glm::normalize(rotationAxis)));
      t->SetLocalScale(glm::vec3(1.0f) * p.startSize);
    } else if (SceneNodeExtension::IsActive(node)) {
      node->SetActive(false);
    }
  }
}

void SceneNodeParticleRenderer::Reflect(engine::ClassBuilder<SceneNodeParticleRenderer>& b) {
  b.Field<&SceneNodeParticleRenderer::archetype>("archetype")
      .Field<&SceneNodeParticleRenderer::rotationAxis>("rotationAxis");
}

void PauseableParticleSystem::OnCachedAwake() {
  cachedParticleSystem = engine::Ref<engine::ParticleSystem>(
      cachedSceneNode()->GetComponent<engine::ParticleSystem>());
}

bool PauseableParticleSystem::Pause() {
  // A second Pause must stop here, or it would overwrite wasPlaying with the state of the already
  // paused system.
  if (isPaused) return false;
  isPaused = true;
  engine::ParticleSystem* system = cachedParticleSystem.Get();
  wasPlaying = system && system->IsPlaying();
  if (system) system->Pause(true);
  return true;
}

bool PauseableParticleSystem::Continue() {
  if (!isPaused) return false;
  isPaused = false;
  // A system that was not playing at the time of Pause stays that way; the result is still true
  // because the pause itself has ended.
  if (wasPlaying)
    if (engine::ParticleSystem* system = cachedParticleSystem.Get()) system->Play(true);
  return true;
}

void PauseableParticleSystem::Reflect(engine::ClassBuilder<PauseableParticleSystem>&) {}

}  // namespace Quarn::Rendering

ORLIN_DEFINE_TYPE(Quarn::Rendering::SceneNodeParticleRenderer, Quarn::CachedSceneBehaviour,
                  "Quarn.Rendering.SceneNodeParticleRenderer")
ORLIN_DEFINE_TYPE(Quarn::Rendering::PauseableParticleSystem, Quarn::CachedSceneBehaviour,
                  "Quarn.Rendering.PauseableParticleSystem")
