/*
 * Watches a pooled effect or trail each frame and hands its node to SceneNodePool once it has died
 * out or run past its time-out. For particles, the pool answers with the OnReturnedToPool message,
 * which marks the effect as parked and resets the system before the node is deactivated. The
 * isInPool flag and the pending tasklet keep a disable caused by the pool itself from starting a
 * second return.
 */
#include "foundation/pools/pool_particle_system.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "foundation/pools/scene_node_pool.h"

ORLIN_DEFINE_TYPE(Quarn::PoolParticleSystem, Quarn::CachedSceneBehaviour,
                  "Quarn.PoolParticleSystem")
ORLIN_DEFINE_TYPE(Quarn::PoolExtendedTrailRenderer, Quarn::CachedSceneBehaviour,
                  "Quarn.PoolExtendedTrailRenderer")

namespace Quarn {

void PoolParticleSystem::Reflect(engine::ClassBuilder<PoolParticleSystem>& b) {
  b.Field<&PoolParticleSystem::timeOut>("timeOut")
      .Field<&PoolParticleSystem::root>("root")
      .Field<&PoolParticleSystem::includeChildren>("includeChildren")
      .Field<&PoolParticleSystem::autoDestroy>("autoDestroy")
      .Field<&PoolParticleSystem::poolRoot>("poolRoot")
      .Method<&PoolParticleSystem::OnParentBeingDestroyed>("OnParentBeingDestroyed")
      .Method<&PoolParticleSystem::OnReturnedToPool>("OnReturnedToPool");
}

// Clears isInPool, which nothing else here does, and records the emission settings that
// OnReturnedToPool puts back. Without a particle system it logs an error, and Update and OnDisable
// then do nothing.
void PoolParticleSystem::OnCachedAwake() {
  isInPool = false;
  if (!poolRoot) poolRoot = cachedSceneNode();
  cachedParticleSystem = root ? root.Get() : GetComponent<engine::ParticleSystem>();
  engine::ParticleSystem* system = cachedParticleSystem.Get();
  if (!system) {
    engine::Debug::LogError("No particle system component attached", this);
    return;
  }
  initialEmissionRate = system->RateOverTime();
  initialEnableEmission = system->EmissionEnabled();
  initialLoop = system->Loop();
  system->Simulate(0.005f, true, true);
  if (system->PlayOnAwake() && !system->IsPlaying()) system->Play(true);
}

void PoolParticleSystem::OnCachedEnable() {
  expiredTime = 0.0f;
}

void PoolParticleSystem::Update() {
  engine::ParticleSystem* system = cachedParticleSystem.Get();
  if (!system) return;
  if (autoDestroy && !system->IsAlive(includeChildren)) {
    SceneNodePool::ReturnToPool(poolRoot.Get());
    // Leaves at once, so that a time-out reached in the same frame cannot return the node a second
    // time.
    return;
  }
  if (timeOut > 0.0f) {
    expiredTime += static_cast<float>(engine::Time::DeltaTime());
    if (expiredTime >= timeOut) SceneNodePool::ReturnToPool(poolRoot.Get());
  }
}

void PoolParticleSystem::OnDisable() {
  // During a normal return isInPool is already true here, since the pool sends OnReturnedToPool
  // before it deactivates the node.
  if (IsApplicationShuttingDown() || isInPool || !cachedParticleSystem) return;
  if (!autoDestroy && timeOut <= 0.0f) return;
  // Disabled while handed out (its parent went inactive, say): come back at the end of the frame.
  engine::Ref<PoolParticleSystem> self(this);
  // At most one return is pending, even when the node is disabled several times in a frame.
  KillPendingReturn();
  waitAndReturnToPoolTasklet = Tasklet::WaitForEndOfFrame([self] {
    PoolParticleSystem* s = self.Get();
    if (!s) return;
    // Dropped before the return, because OnReturnedToPool calls KillPendingReturn and would
    // otherwise kill the tasklet that is running this very step.
    s->waitAndReturnToPoolTasklet.reset();
    if (!s->isInPool) SceneNodePool::ReturnToPool(s->Node());
  });
}

void PoolParticleSystem::OnParentBeingDestroyed(engine::SceneNode* node) {
  (void)node;
  SceneNodePool::ReturnToPool(poolRoot.Get());
}

void PoolParticleSystem::OnReturnedToPool() {
  // An effect returned by another route must not be returned again by a wait still pending from
  // OnDisable.
  KillPendingReturn();
  isInPool = true;
  engine::ParticleSystem* system = cachedParticleSystem.Get();
  if (!system) return;
  system->SetRateOverTime(initialEmissionRate);
  system->SetEmissionEnabled(initialEnableEmission);
  system->SetLoop(initialLoop);
  system->Stop(true);
  system->SetTime(0.0f);
  system->Clear(true);
}

void PoolParticleSystem::OnDestroy() {
  if (IsApplicationShuttingDown()) return;
  SceneNodePool::RemoveFromPool(Node());
  KillPendingReturn();
}

void PoolParticleSystem::KillPendingReturn() {
  if (waitAndReturnToPoolTasklet) waitAndReturnToPoolTasklet->KillTasklet();
  waitAndReturnToPoolTasklet.reset();
}

void PoolExtendedTrailRenderer::Reflect(engine::ClassBuilder<PoolExtendedTrailRenderer>& b) {
  b.Field<&PoolExtendedTrailRenderer::timeOut>("timeOut").Field<&PoolExtendedTrailRenderer::root>(
      "root");
}

// The reference is held as a Component, so the interface is reached by a cast on each call; the
// result is null when no renderer is set.
IExtendedTrailRenderer* PoolExtendedTrailRenderer::TrailRenderer() const {
  return dynamic_cast<IExtendedTrailRenderer*>(trailRenderer.Get());
}

void PoolExtendedTrailRenderer::OnCachedAwake() {
  trailRenderer = dynamic_cast<engine::Component*>(GetComponent<IExtendedTrailRenderer>());
}

void PoolExtendedTrailRenderer::OnCachedEnable() {
  // Looks again when awake found no renderer, or when the one it found is gone.
  if (!trailRenderer)
    trailRenderer = dynamic_cast<engine::Component*>(GetComponent<IExtendedTrailRenderer>());
  expiredTime = 0.0f;
  if (IExtendedTrailRenderer* trail = TrailRenderer()) trail->Clear();
  if (!root) root = cachedSceneNode();
}

void PoolExtendedTrailRenderer::Update() {
  IExtendedTrailRenderer* trail = TrailRenderer();
  // A looping trail is left to the time-out; with timeOut at 0 or below, Update never returns it.
  if (trail && !trail->IsLooping() && !trail->IsTrailAlive()) {
    SceneNodePool::ReturnToPool(root.Get());
    return;
  }
  if (timeOut > 0.0f) {
    expiredTime += static_cast<float>(engine::Time::DeltaTime());
    if (expiredTime >= timeOut) SceneNodePool::ReturnToPool(root.Get());
  }
}

}  // namespace Quarn
