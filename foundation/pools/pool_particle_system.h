// Makes a pooled particle effect give itself back to the scene-node pool when its system has
// died out (autoDestroy), after a time-out, when it is disabled while handed out (at the end of
// that frame), or when a parent is being destroyed. On its return it stops and clears the
// system and restores the emission settings found at creation.
#pragma once

#include <memory>

#include "engine/core/scene_node.h"
#include "engine/particles/particle_system.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/jobs/tasklet.h"

namespace Quarn {

class PoolParticleSystem : public CachedSceneBehaviour {
 public:
  PoolParticleSystem() = default;

  // Set on the template.
  float timeOut = -1.0f;                     // above 0: return after this much scaled time
  engine::Ref<engine::ParticleSystem> root;  // the system to watch; this node's when empty
  bool includeChildren = true;
  bool autoDestroy = true;
  engine::Ref<engine::SceneNode> poolRoot;  // the node to return; this node when empty

  bool IsInPool() const { return isInPool; }
  float ExpiredTime() const { return expiredTime; }
  engine::ParticleSystem* CachedParticleSystem() const { return cachedParticleSystem.Get(); }

  // Messages.
  void OnParentBeingDestroyed(engine::SceneNode* node);
  void OnReturnedToPool();

  ORLIN_REFLECT(PoolParticleSystem);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void KillPendingReturn();

  float expiredTime = 0.0f;
  engine::Ref<engine::ParticleSystem> cachedParticleSystem;
  float initialEmissionRate = 0.0f;
  bool initialLoop = false;
  bool initialEnableEmission = false;
  bool isInPool = false;
  std::shared_ptr<Tasklet> waitAndReturnToPoolTasklet;
};

// What the pooled trail component needs of a trail renderer on its node.
class IExtendedTrailRenderer {
 public:
  virtual ~IExtendedTrailRenderer() = default;
  // Whether the trail renderer loops (a looping trail never ends by itself).
  virtual bool IsLooping() const = 0;
  // Whether a trail is still drawing: an active trail whose time has not passed the renderer's.
  virtual bool IsTrailAlive() const = 0;
  // Gives its trail records back to their pool and empties its meshes.
  virtual void Clear() = 0;
};

// Makes a pooled trail give itself back when its trail has ended or after a time-out.
class PoolExtendedTrailRenderer : public CachedSceneBehaviour {
 public:
  PoolExtendedTrailRenderer() = default;

  float timeOut = -1.0f;
  engine::Ref<engine::SceneNode> root;  // the node to return; this node when empty

  float ExpiredTime() const { return expiredTime; }

  ORLIN_REFLECT(PoolExtendedTrailRenderer);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void Update() override;

 private:
  IExtendedTrailRenderer* TrailRenderer() const;

  float expiredTime = 0.0f;
  engine::Ref<engine::Component> trailRenderer;  // the IExtendedTrailRenderer component
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::PoolParticleSystem)
ORLIN_DECLARE_TYPE(Quarn::PoolExtendedTrailRenderer)
